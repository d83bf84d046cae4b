// The report file (reportfile.h): the message channel writes it and checks
// every write; this room only opens and closes it.
#include "reportfile.h"

#include <cstdio>

#include "host_hooks.h"
#include "messages.h"

namespace {

FILE* pReportFile = nullptr; // stdout when the report file is the file of standard output

} // namespace

bool reportFileOpen(const char* pReportFileName) {
    reportFileClose();
    FILE* pFile = nullptr;
    if (pReportFileName != nullptr)
        pFile = messagesIsStandardOutput(pReportFileName) ? stdout : std::fopen(pReportFileName, "w");
    if (pFile == nullptr) {
        messagesSetOutputFile(nullptr);
        return false;
    }
    pReportFile = pFile;
    messagesSetOutputFile(pReportFile, pReportFileName);
    reportVersionInfo();
    return true;
}

void reportFileClose() {
    if (pReportFile) messagesCloseOutputFile();
    pReportFile = nullptr;
    messagesSetOutputFile(nullptr);
}
