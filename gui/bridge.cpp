// The core's host hooks in the window program.
//
// The core's narrow text holds names and lines straight from the donation
// lists: it is shown as UTF-8 where it is well-formed UTF-8 and as
// Windows-1252 elsewhere.  Report text comes in pieces that need not end at
// a line break; the panel is given whole lines.
#include "bridge.h"

#include <cstdio>
#include <string>

#include <wx/log.h>
#include <wx/toplevel.h>

#include "host_hooks.h"
#include "messages.h"
#include "textpanel.h"
#include "textdecoding.h"
#include "viewers.h"

namespace {

// What the main window attached; all null while none is attached.
TextPanel* pReportPanel = nullptr;
TextPanel* pProblemsPanel = nullptr;
Viewers* pListViewers = nullptr;

// Report text received so far that no line break has ended yet, as bytes, so
// that a character split between two sends is decoded whole.
std::string messageToDate;

bool panelsExist() { return pReportPanel != nullptr; }

} // namespace

int addMessageToPanel(MessageType_t msgType, long lineNumber, const char* pMessage, long) {
    if (!panelsExist()) return -1;
    std::string line = messagesPrefix(msgType);
    if (lineNumber != 0) {
        // Rows of several lists look alike but for the list they are about.
        std::string list = messagesInputFileName();
        if (!list.empty()) line += ' ' + list.substr(list.rfind('/') + 1);
        // A sheet's rows are told by their row, as the batch messages do.
        std::string sheet = messagesInputSheet();
        if (!sheet.empty()) line += ", sheet " + sheet + ",";
        char number[32];
        std::snprintf(number, sizeof number, sheet.empty() ? " line %ld:" : " row %ld:", lineNumber);
        line += number;
    }
    line += ' ';
    if (pMessage) line += pMessage;
    wxString shown = textFromCoreBytes(line.c_str());
    pReportPanel->AddLine(shown);

    bool toProblems = false;
    TextStyle_t style = StylePlain;
    switch (msgType) {
    case MessageTypeInfo: toProblems = lineNumber != 0; break;
    case MessageTypeArgumentRead: // a setting or a list the run goes on without
        toProblems = true;
        style = StyleWarning;
        break;
    case MessageTypeWarning:
        toProblems = true;
        style = StyleWarning;
        break;
    case MessageTypeError:
    case MessageTypeCalculation:
        toProblems = true;
        style = StyleError;
        break;
    case MessageTypeBug:
        wxLogError("%s", shown);
        toProblems = true;
        style = StyleError;
        break;
    default: break;
    }
    if (!toProblems || pProblemsPanel == nullptr) return -1;
    return pProblemsPanel->AddLine(shown, style);
}

bool addMessageToReport(const char* pMessage) {
    if (!panelsExist()) return false;
    if (pMessage == nullptr) return true;
    for (const char* p = pMessage; *p != '\0'; ++p) {
        if (*p == '\n') {
            pReportPanel->AddLine(textFromCoreBytes(messageToDate.c_str()));
            messageToDate.clear();
        } else {
            messageToDate += *p;
        }
    }
    return true;
}

bool messagePanelExists() { return panelsExist(); }

bool messageShowFileLine(size_t fileID, long lineNumber, long position) {
    return pListViewers != nullptr && pListViewers->showLine(fileID, lineNumber, position);
}

void bridgeAttach(TextPanel* pReport, TextPanel* pProblems, Viewers* pViewers) {
    pReportPanel = pReport;
    pProblemsPanel = pProblems;
    pListViewers = pViewers;
}

void bridgeDetach() { bridgeAttach(nullptr, nullptr, nullptr); }

void bridgeFocusProblems() {
    if (pProblemsPanel == nullptr) return;
    wxGetTopLevelParent(pProblemsPanel)->Raise();
    pProblemsPanel->pText->SetFocus();
}

void bridgeClearPanels() {
    messageToDate.clear();
    if (!panelsExist()) return;
    pReportPanel->clear();
    if (pProblemsPanel != nullptr) pProblemsPanel->clear();
}

BridgeRows bridgeRows() {
    BridgeRows rows;
    rows.report = panelsExist() ? pReportPanel->rows() : 0;
    rows.problems = pProblemsPanel != nullptr ? pProblemsPanel->rows() : 0;
    rows.reportTextHeld = messageToDate.size();
    return rows;
}

void bridgeTakeBack(const BridgeRows& rows) {
    if (messageToDate.size() > rows.reportTextHeld) messageToDate.resize(rows.reportTextHeld);
    if (!panelsExist()) return;
    pReportPanel->truncateRows(rows.report - 1);
    if (pProblemsPanel != nullptr) pProblemsPanel->truncateRows(rows.problems - 1);
}
