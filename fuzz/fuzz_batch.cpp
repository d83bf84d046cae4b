// Fuzz target: a whole batch run over in-memory donation lists.
//
// Input: one byte of message level (0 to 4), one byte choosing the final
// year (0: none, the analysis takes the latest year with donations; 1: a
// year near the table of years, 1890 to 2169, from the next two bytes; any
// other value: the next eight bytes as any long, as the command line's -r
// allows), the eight year bytes, one byte choosing where the reading of each
// file fails (0: never; n: after n/256 of its bytes, with EIO, as a failing
// disk would), then the files, separated by the line "====FILE====".  Each
// file is read by readDonationList from a memory stream, framed by the
// messages the batch run gives, and the analysis then writes its report into
// a memory stream.  Every report must end with the closing count of errors.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "form990data.h"
#include "fuzz_hooks.h"
#include "messages.h"
#include "readline.h"

namespace {

const char fileSeparator[] = "\n====FILE====\n";
constexpr size_t separatorLength = sizeof fileSeparator - 1;

long chosenYear(uint8_t mode, int64_t bytes) {
    if (mode == 1) return 1890 + static_cast<long>(static_cast<uint64_t>(bytes) % 280);
    return static_cast<long>(bytes);
}

// A file in memory whose reads fail with EIO once goodBytes are read
// (never when goodBytes is the size), a little at a time as a slow device
// gives them.
struct FailingFile {
    const uint8_t* data;
    size_t size, goodBytes, at;
    static ssize_t read(void* pCookie, char* pBuffer, size_t wanted) {
        FailingFile& file = *static_cast<FailingFile*>(pCookie);
        if (file.at >= file.goodBytes) {
            if (file.goodBytes == file.size) return 0;
            errno = EIO;
            return -1;
        }
        size_t n = std::min({wanted, file.goodBytes - file.at, size_t{4093}});
        std::memcpy(pBuffer, file.data + file.at, n);
        file.at += n;
        return static_cast<ssize_t>(n);
    }
};

void readOneFile(const uint8_t* data, size_t size, int number, uint8_t failAt) {
    char name[32];
    std::snprintf(name, sizeof name, "list%d.tsv", number);
    FailingFile file{data, size, failAt == 0 ? size : size * failAt / 256, 0};
    FILE* pFile = fopencookie(&file, "r", {FailingFile::read, nullptr, nullptr, nullptr});
    if (pFile == nullptr) std::abort();
    messagesSetInputFileName(name, -1);
    messagesSay(MessageTypeInfo, 0, -1, "Reading a list of funding sources or source to keyword bindings");
    messagesSayLine("  From %s", name);
    readDonationList(pFile);
    std::fclose(pFile);
    messagesSetInputFileName(nullptr, -1);
}

// The last line of the report is the closing count of errors.
void checkClosing(const char* pReport, size_t length) {
    if (length == 0 || pReport[length - 1] != '\n') std::abort();
    const char* pLast = pReport + length - 1;
    while (pLast > pReport && pLast[-1] != '\n') --pLast;
    std::string last(pLast, pReport + length - 1);
    char expected[128];
    if (messagesErrorCount == 0)
        std::snprintf(expected, sizeof expected, "! INFO: No errors.");
    else
        std::snprintf(expected, sizeof expected, "! INFO: %d Error%s reading and reporting on donation list(s).",
                      messagesErrorCount, messagesErrorCount == 1 ? "" : "s");
    if (last != expected) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzSilenceStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzResetCore();
    messagesSetVerbosity(static_cast<Verbosity_t>(fuzzTakeByte(data, size) % VerbosityCount));
    uint8_t yearMode = fuzzTakeByte(data, size);
    int64_t yearBytes = fuzzTakeLong(data, size);
    if (yearMode != 0) form990setFinalYear(chosenYear(yearMode, yearBytes));
    uint8_t failAt = fuzzTakeByte(data, size);

    char* pReport = nullptr;
    size_t reportLength = 0;
    FILE* pReportStream = open_memstream(&pReport, &reportLength);
    if (pReportStream == nullptr) std::abort();
    messagesSetOutputFile(pReportStream);

    const uint8_t* end = data + size;
    const uint8_t* piece = data;
    int number = 0;
    for (;;) {
        const uint8_t* stop = static_cast<const uint8_t*>(memmem(piece, end - piece, fileSeparator, separatorLength));
        readOneFile(piece, (stop ? stop : end) - piece, ++number, failAt);
        if (stop == nullptr) break;
        piece = stop + separatorLength;
    }

    analyzeData();
    messagesSetOutputFile(nullptr);
    std::fclose(pReportStream);
    checkClosing(pReport, reportLength);
    std::free(pReport);
    return 0;
}
