// Fuzz target: a whole batch run over in-memory donation lists.
//
// Input: one byte of message level (0 to 4, the byte modulo 5) and fiscal
// starts (the byte divided by 5 picks the month that tax years begin in
// while the lists are read, 1 to 12, and the byte divided by 60 how many
// months later they begin at analysis, 0 to 4), one byte choosing the final
// year (0: none, the analysis takes the latest year with donations; 1: a
// year near the table of years, 1890 to 2169, from the next two bytes; any
// other value: the next eight bytes as any long, as the command line's -r
// allows), the eight year bytes, then the files, separated by the line
// "====FILE====".  Each file is read by readDonationList from a memory
// stream, framed by the messages the batch run gives, and the analysis then
// writes its report into a memory stream.  Every report must end with the
// closing count of errors, and every name must hold the same amounts in its
// tax years (those before 1900 included) whichever month they begin in.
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

void readOneFile(const uint8_t* data, size_t size, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "list%d.tsv", number);
    // fmemopen refuses an empty buffer; an empty file reads like /dev/null.
    FILE* pFile = size > 0 ? fmemopen(const_cast<uint8_t*>(data), size, "r") : std::fopen("/dev/null", "r");
    if (pFile == nullptr) std::abort();
    messagesSetInputFileName(name, -1);
    messagesStartInfo(0, -1);
    messagesContinuationText("Reading a list of funding sources or source to keyword bindings");
    messagesEOL();
    messagesContinuationLine(messagesFormat("  From %s", name));
    messagesEOL();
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

// The sum of every name's tax-year totals and of its amounts before the
// first tax year: the same for every fiscal start.
long yearsSum() {
    long sum = 0;
    for (unsigned n = 0; n < numberOfDonors; ++n) {
        const DonorData_t& donor = allDonors[static_cast<int>(n)];
        for (const YearAmount& year : donor.yearTotals) {
            if (year.amount == 0 || donor.yearTotals[year.yearIndex] != year.amount) std::abort();
            sum += year.amount;
        }
        sum += donor.yearTotals.beforeFirstTaxYear();
    }
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzSilenceStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzResetCore();
    uint8_t levelByte = fuzzTakeByte(data, size);
    messagesSetVerbosity(static_cast<Verbosity_t>(levelByte % VerbosityCount));
    int readingStart = levelByte / VerbosityCount % 12 + 1;
    int analysisStart = (readingStart - 1 + levelByte / 60) % 12 + 1;
    if (!form990setFiscalStart(readingStart)) std::abort();
    uint8_t yearMode = fuzzTakeByte(data, size);
    int64_t yearBytes = fuzzTakeLong(data, size);
    if (yearMode != 0) form990setFinalYear(chosenYear(yearMode, yearBytes));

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
        readOneFile(piece, (stop ? stop : end) - piece, ++number);
        if (stop == nullptr) break;
        piece = stop + separatorLength;
    }

    long readingSum = yearsSum();
    if (!form990setFiscalStart(analysisStart)) std::abort();
    if (yearsSum() != readingSum) std::abort();
    analyzeData();
    messagesSetOutputFile(nullptr);
    std::fclose(pReportStream);
    checkClosing(pReport, reportLength);
    std::free(pReport);
    return 0;
}
