// Fuzz target: a whole batch run over in-memory donation lists.
//
// Input: one byte whose top bit names the lists ".csv" (comma-separated
// values) and whose low seven bits L give the message level (L modulo 5)
// and fiscal starts (L divided by 5 picks the month that tax years begin in
// while the lists are read, 1 to 12, and L divided by 60 how many months
// later they begin at analysis, 0 to 2), one byte choosing the final
// year (0: none, the analysis takes the latest year with donations; 1: a
// year near the table of years, 1890 to 2169, from the next two bytes; any
// other value: the next eight bytes as any long, as the command line's -r
// allows), the eight year bytes, one byte choosing where the reading of each
// file fails (0: never; n: after n/256 of its bytes, with EIO, as a failing
// disk would); one byte of worksheet choices (bit 0: the worksheet in the
// report; bit 1: its CSV file; bit 2: a hypothetical gift; bits 3 and 4: the
// Part shown, 0 or 3 both, 1 Part II, 2 Part III; bit 5: whole dollars), a
// byte and eight bytes choosing the first year as the final year's are
// chosen, eight bytes of the gift in cents; then the files, separated by the
// line "====FILE====".  Each file is read by readDonationList from a memory
// stream, framed by the messages the batch run gives, and the analysis then
// writes its report into a memory stream.  Every report must end with the
// closing count of errors; a CSV file must have been written whole, one
// record of nine fields per form line of the Parts shown after its header;
// in whole dollars every amount must be whole dollars and every line of
// five years must foot across; a gift must add itself to the exact sum of
// line 1 (and in cents to line 1) and leave last year's figures alone; and
// every name must hold the same amounts in its tax years (those before 1900
// included) whichever month they begin in.  With the worksheet, whose
// section ends with the trend and the headroom for one large gift, a trend
// point (picked by the gift bytes) must be the worksheet of its year
// computed alone, and each Part's headroom must hold at its edge: the gift
// found keeps the box, the first gift that loses it does (one cent more, or
// in whole dollars at most a dollar more), and a smaller gift (picked by the
// same bytes) keeps it as well; each worksheet that decides these is the
// straightforward one that walks the names one by one, and the worksheet
// read from the table, with the gift and without, must equal it cell for
// cell and name for name.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analysis.h"
#include "fuzz_hooks.h"
#include "messages.h"
#include "linesplitter.h"
#include "listreader.h"
#include "worksheet.h"
#include "worksheet_internal.h"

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

void readOneFile(const uint8_t* data, size_t size, int number, uint8_t failAt, bool csv) {
    char name[32];
    std::snprintf(name, sizeof name, "list%d.%s", number, csv ? "csv" : "tsv");
    FailingFile file{data, size, failAt == 0 ? size : size * failAt / 256, 0};
    FILE* pFile = fopencookie(&file, "r", {FailingFile::read, nullptr, nullptr, nullptr});
    if (pFile == nullptr) std::abort();
    messagesSetInputFileName(name, -1);
    messagesSay(MessageTypeInfo, 0, -1, "Reading a list of funding sources or source to keyword bindings");
    messagesSayLine("  From %s", name);
    readDonationList(pFile, listFormatOf(name));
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

enum WorksheetChoice : uint8_t {
    WantWorksheet = 1,     // the worksheet section in the report
    WantCsv = 2,           // the CSV file of the worksheet
    WantGift = 4,          // the worksheet again with a hypothetical gift
    PartShift = 3,         // two bits: the Part shown
    WantWholeDollars = 32, // the worksheet in whole dollars
};

// The Parts shown by the two bits of the choices.
const ScheduleParts_t partsChosen[] = {ScheduleBothParts, SchedulePartII, SchedulePartIII, ScheduleBothParts};

// Fields of one CSV record: commas outside quotes, plus one.
int csvFields(const std::string& record) {
    int fields = 1;
    bool quoted = false;
    for (char c : record) {
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted) ++fields;
    }
    return fields;
}

// The CSV file of the sheet: written whole, a header and one record per form
// line of the Parts shown, nine fields each, every record ended by CR LF;
// in whole dollars every amount is whole dollars and every line of five
// years foots across.
void checkCsv(const Worksheet_t& sheet) {
    char* pText = nullptr;
    size_t length = 0;
    FILE* pStream = open_memstream(&pText, &length);
    if (pStream == nullptr) std::abort();
    if (!worksheetWriteCsv(pStream, sheet)) std::abort();
    std::fclose(pStream);
    std::string text(pText, length);
    std::free(pText);
    unsigned records = 0;
    for (size_t start = 0; start < text.size(); ++records) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos || csvFields(text.substr(start, end - start)) != 9) std::abort();
        start = end + 2;
    }
    unsigned shown = 0;
    for (unsigned line = 0; line < FormLineCount; ++line) {
        WorksheetPart_t part = worksheetLineText(static_cast<FormLine_t>(line)).part;
        if (sheet.parts == ScheduleBothParts ||
            sheet.parts == (part == WorksheetPartII ? SchedulePartII : SchedulePartIII))
            ++shown;
    }
    if (records != 1 + shown) std::abort();
    if (sheet.unit != WorksheetWholeDollars) return;
    for (const auto& cells : sheet.thisYear.lines) {
        long across = 0;
        for (int c = 0; c < worksheetColumns; ++c) {
            if (cells[c].kind != CellAmount) continue;
            if (cells[c].value % 100 != 0) std::abort();
            if (c < worksheetColumnF) across += cells[c].value;
        }
        if (cells[0].kind == CellAmount && cells[worksheetColumnF].value != across) std::abort();
    }
}

bool sameCell(const WorksheetCell_t& a, const WorksheetCell_t& b) { return a.kind == b.kind && a.value == b.value; }

template <class Entry> bool sameNames(const std::vector<Entry>& a, const std::vector<Entry>& b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (a[k].donor != b[k].donor) return false;
    return true;
}

bool sameFigures(const WorksheetFigures_t& a, const WorksheetFigures_t& b) {
    for (unsigned line = 0; line < FormLineCount; ++line)
        for (int c = 0; c < worksheetColumns; ++c)
            if (!sameCell(a.lines[line][c], b.lines[line][c]) || a.exactCents[line][c] != b.exactCents[line][c])
                return false;
    return a.giftsToDate == b.giftsToDate && sameNames(a.contributors, b.contributors) &&
           sameNames(a.overTwoPercent, b.overTwoPercent) && sameNames(a.disqualified, b.disqualified) &&
           sameNames(a.largeReceipts, b.largeReceipts) && sameNames(a.unusualGrants, b.unusualGrants) &&
           sameNames(a.otherIncome, b.otherIncome);
}

// The worksheet read from the table is the one that walking the names one
// by one gives: every cell and exact sum, and the same names on every list.
void checkSameAsWalk(const Worksheet_t& sheet, long finalYear, long firstYear) {
    Worksheet_t walk = worksheetCompute(finalYear, firstYear, sheet.newGift, sheet.unit, WorksheetNameByName);
    if (walk.computed != sheet.computed || !sameFigures(walk.thisYear, sheet.thisYear) ||
        !sameFigures(walk.lastYear, sheet.lastYear))
        std::abort();
    for (unsigned part = 0; part < WorksheetPartCount; ++part)
        if (walk.exactCentsBox[part] != sheet.exactCentsBox[part]) std::abort();
}

// A gift of a new donor adds itself to the exact sum of line 1(e), and in
// cents to line 1 (column e and f), and leaves last year's figures and the
// table alone.
void checkGift(const Worksheet_t& sheet, long finalYear, long firstYear, long gift) {
    unsigned names = numberOfDonors;
    Worksheet_t withGift = worksheetCompute(finalYear, firstYear, gift, sheet.unit);
    checkSameAsWalk(withGift, finalYear, firstYear);
    if (withGift.computed != sheet.computed || !sheet.computed) return;
    long taken = withGift.newGift;
    const auto& line1 = sheet.thisYear.lines[FormLineII1];
    const auto& line1WithGift = withGift.thisYear.lines[FormLineII1];
    long exact = withGift.thisYear.exactCents[FormLineII1][4];
    if (exact != sheet.thisYear.exactCents[FormLineII1][4] + taken) std::abort();
    if (sheet.unit == WorksheetWholeDollars) {
        if (line1WithGift[4].value != worksheetWholeDollars(exact)) std::abort();
    } else if (line1WithGift[4].value != line1[4].value + taken ||
               line1WithGift[worksheetColumnF].value != line1[worksheetColumnF].value + taken) {
        std::abort();
    }
    if (withGift.lastYear.lines[FormLineII11][worksheetColumnF].value !=
        sheet.lastYear.lines[FormLineII11][worksheetColumnF].value)
        std::abort();
    if (numberOfDonors != names) std::abort();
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

// The point's percentages and boxes are those of its year computed alone;
// where the form stops at box 13, its lines 14 on are empty and the point's
// percentages are those of the year computed without the first year.
void checkTrendPoint(const WorksheetTrendPoint_t& point, long firstYear, WorksheetUnit_t unit) {
    Worksheet_t alone = worksheetCompute(point.finalYear, firstYear, 0, unit, WorksheetNameByName);
    const auto& boxes = alone.thisYear.lines;
    if (boxes[point.partIIbox][worksheetColumnF].value != 1 || boxes[point.partIIIbox][worksheetColumnF].value != 1)
        std::abort();
    bool stopped = point.partIIbox == FormLineII13;
    if (stopped != (point.partIIIbox == FormLineIII14) || stopped != worksheetStopped(alone.thisYear, WorksheetPartII))
        std::abort();
    if (stopped && boxes[FormLineII14][worksheetColumnF].kind != CellEmpty) std::abort();
    Worksheet_t figures = stopped ? worksheetCompute(point.finalYear, -1, 0, unit, WorksheetNameByName) : alone;
    const auto& lines = figures.thisYear.lines;
    if (!sameCell(point.partII14, lines[FormLineII14][worksheetColumnF]) ||
        !sameCell(point.partIII15, lines[FormLineIII15][worksheetColumnF]) ||
        !sameCell(point.partIII17, lines[FormLineIII17][worksheetColumnF]))
        std::abort();
}

// The headroom holds at its edge, and a smaller gift picked keeps the box;
// within the first five years, on the figures without the first year.
void checkHeadroom(const WorksheetHeadroom_t& headroom, long firstYear, unsigned long pick) {
    WorksheetUnit_t unit = headroom.unit;
    if (headroom.firstFiveYears !=
        worksheetStopped(worksheetCompute(headroom.finalYear, firstYear, 0, unit, WorksheetNameByName).thisYear,
                         WorksheetPartII))
        std::abort();
    if (headroom.firstFiveYears) firstYear = -1;
    auto keeps = [&](long gift) {
        return worksheetCompute(headroom.finalYear, firstYear, gift, unit, WorksheetNameByName)
                   .thisYear.lines[headroom.box][worksheetColumnF]
                   .value == 1;
    };
    long largest = headroom.largestGift, loss = headroom.firstLoss;
    bool whole = unit == WorksheetWholeDollars;
    switch (headroom.kind) {
    case HeadroomBoxNotChecked:
        if (keeps(0)) std::abort();
        break;
    case HeadroomUpTo:
        if (largest < 0 || loss <= largest || loss > worksheetLargestGift || !keeps(largest) || keeps(loss) ||
            !keeps(loss - 1))
            std::abort();
        if (whole ? largest % 100 != 0 || loss > largest + 100 : loss != largest + 1) std::abort();
        if (!keeps(static_cast<long>(pick % static_cast<unsigned long>(loss)))) std::abort();
        break;
    case HeadroomAnyGift:
        if (largest != worksheetLargestGift - (whole ? worksheetLargestGift % 100 : 0) ||
            !keeps(worksheetLargestGift) || !keeps(static_cast<long>(pick % worksheetLargestGift)))
            std::abort();
        break;
    }
}

void checkTrend(long finalYear, long firstYear, WorksheetUnit_t unit, unsigned long pick) {
    WorksheetTrend_t trend = worksheetTrend(finalYear, firstYear, unit);
    if (!trend.points.empty()) checkTrendPoint(trend.points[pick % trend.points.size()], firstYear, unit);
    for (const WorksheetHeadroom_t& headroom : trend.headroom) checkHeadroom(headroom, firstYear, pick);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzSilenceStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzResetCore();
    uint8_t levelByte = fuzzTakeByte(data, size);
    unsigned levelBits = levelByte & 0x7f;
    messagesSetVerbosity(static_cast<Verbosity_t>(levelBits % VerbosityCount));
    int readingStart = levelBits / VerbosityCount % 12 + 1;
    int analysisStart = (readingStart - 1 + levelBits / 60) % 12 + 1;
    if (!settingsSetFiscalStart(readingStart)) std::abort();
    bool csv = (levelByte & 0x80) != 0;
    uint8_t yearMode = fuzzTakeByte(data, size);
    int64_t yearBytes = fuzzTakeLong(data, size);
    if (yearMode != 0) settings.finalYear = chosenYear(yearMode, yearBytes);
    uint8_t failAt = fuzzTakeByte(data, size);
    uint8_t worksheetChoices = fuzzTakeByte(data, size);
    uint8_t firstYearMode = fuzzTakeByte(data, size);
    int64_t firstYearBytes = fuzzTakeLong(data, size);
    long gift = static_cast<long>(fuzzTakeLong(data, size));
    if (firstYearMode != 0) settings.firstYear = chosenYear(firstYearMode, firstYearBytes);
    settings.worksheet = (worksheetChoices & WantWorksheet) != 0;
    settings.parts = partsChosen[(worksheetChoices >> PartShift) & 3];
    settings.wholeDollars = (worksheetChoices & WantWholeDollars) != 0;
    WorksheetUnit_t unit = settings.wholeDollars ? WorksheetWholeDollars : WorksheetCents;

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
        readOneFile(piece, (stop ? stop : end) - piece, ++number, failAt, csv);
        if (stop == nullptr) break;
        piece = stop + separatorLength;
    }

    long readingSum = yearsSum();
    if (!settingsSetFiscalStart(analysisStart)) std::abort();
    if (yearsSum() != readingSum) std::abort();
    Analysis_t analysis = analysisRun(settings);
    messagesSetOutputFile(nullptr);
    std::fclose(pReportStream);
    checkClosing(pReport, reportLength);
    std::free(pReport);

    if (worksheetChoices & WantWorksheet)
        checkTrend(analysis.finalYear, analysis.firstYear, unit, static_cast<unsigned long>(gift));
    if (worksheetChoices & (WantCsv | WantGift)) {
        Worksheet_t sheet = worksheetCompute(analysis.finalYear, analysis.firstYear, 0, unit);
        checkSameAsWalk(sheet, analysis.finalYear, analysis.firstYear);
        sheet.parts = settings.parts;
        if (worksheetChoices & WantCsv) checkCsv(sheet);
        if (worksheetChoices & WantGift) checkGift(sheet, analysis.finalYear, analysis.firstYear, gift);
    }
    return 0;
}
