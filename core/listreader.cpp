// The batch reader and DonationList (listreader.h).  The batch reader
// counts the records by what their classification means (lineMeaning) and
// closes each list with those counts.
#include "listreader.h"

#include <cstring>

#include "csvlist.h"
#include "donortable_internal.h"
#include "linesplitter.h"
#include "messages.h"
#include "readahead.h"

namespace {

struct NameEnding {
    const char* ending;
    ListFormat_t format;
};
const NameEnding nameEndings[] = {
    {".csv", ListCsv},   // comma-separated values
    {".xlsx", ListXlsx}, // Office Open XML workbook
    {".ods", ListOds},   // OpenDocument spreadsheet
};

} // namespace

// A null name counts as length 0, so no ending matches and the list is tab-separated. For
// "Gifts.CSV" (length 9) the ".csv" ending (n = 4) is compared from offset 5 without regard to
// letter case, giving ListCsv.
ListFormat_t listFormatOf(const char* pName) {
    size_t length = pName ? std::strlen(pName) : 0;
    for (const NameEnding& name : nameEndings) {
        size_t n = std::strlen(name.ending);
        if (length >= n && messagesAsciiCompare(pName + length - n, name.ending, n) == 0) return name.format;
    }
    return ListTabs;
}

// pRecords owns the one reader made for the format; pSheet and pSplitter only alias it, so the
// other stays null. A workbook reads source itself, not the converted text.
DonationList::DonationList(ByteSource& source, ListFormat_t format, bool prefetchNames) : text(source) {
    if (listIsWorkbook(format)) {
        pSheet = new SheetReader(source, format == ListOds ? SheetOds : SheetXlsx);
        pRecords.reset(pSheet);
        return;
    }
    if (format == ListCsv) {
        pRecords.reset(new CsvlistReader(text));
        return;
    }
    pSplitter = new LineSplitter(text);
    pRecords.reset(pSplitter);
    // Only a tab-separated list can look ahead, and only once next() finds its columns read as
    // written.
    aheadPending = prefetchNames;
}

DonationList::~DonationList() = default;

void DonationList::startLookAhead() {
    // Reached only when aheadPending was set, which happens only in the tab-separated branch, so
    // pSplitter is not null.
    pSplitter->lookAhead(donorTableAhead, donorTableAheadWanted);
    aheadPending = false;
}

// A record of a list whose columns are yet to be decided, or chosen.
LineProcessingType_t DonationList::arrangedProcess(const ListRecord& record, long position) {
    // A defective record, or one holding a NUL byte, is classified as written, without column
    // arranging.
    if (record.defect != RecordWhole || record.nulAt != 0) return classifyRecord(record, position);
    // The recordSlack bytes after the arranged text match the slack that follows a block's data.
    char arranged[columnsArrangedSize + recordSlack];
    switch (columns.arrange(record.pText, record.number, position, arranged)) {
    case ColumnsArranged: return classifyRecord(record, position, arranged);
    case ColumnsHeader: return LineIsIgnored;
    case ColumnsRefused: return LineIsError;
    case ColumnsAsWritten:
    default: return classifyRecord(record, position);
    }
}

bool listHoldsOnlyKeywords(ByteSource& source, ListFormat_t format) {
    // A workbook is never a list of roles.
    if (listIsWorkbook(format)) return false;
    TextSource text(source);
    std::unique_ptr<RecordReader> pRecords;
    if (format == ListCsv)
        pRecords.reset(new CsvlistReader(text));
    else
        pRecords.reset(new LineSplitter(text));
    bool keywords = false;
    while (const ListRecord* pRecord = pRecords->next()) {
        const char* p = pRecord->pText;
        // Blank lines and comments (first non-space byte '!') neither prove nor refuse a list of
        // roles.
        if (isblankstring(p)) continue;
        while (*p == ' ') ++p;
        if (*p == '!') continue;
        if (pRecord->defect != RecordWhole || pRecord->nulAt != 0 || !classifierSecondFieldIsKeyword(pRecord->pText))
            return false;
        keywords = true;
    }
    // A list holding only blank lines and comments, or none at all, gives false.
    return keywords;
}

bool readDonationList(FILE* pFile, ListFormat_t format) {
    if (pFile == nullptr) {
        messagesSay(MessageTypeError, 0, -1, "No file of income sources to read");
        // True, because false is kept for a refused list (an arguments error).
        return true;
    }
    FileByteSource source(pFile);
    DonationList list(source, format, true);
    int tallies[TallyCount] = {};
    while (const ListRecord* pLine = list.next()) ++tallies[lineMeaning(list.process(*pLine, -1)).tally];
    int sourcesDefined = tallies[TallyBinding], donationsSeen = tallies[TallyAmount];
    int lineUnexpectedFormat = tallies[TallyUnexpected], namesLinked = tallies[TallyLink];
    // A refused list returns before any read error or summary is written.
    if (list.refused()) return false;
    list.reportReadError();

    if (sourcesDefined != 0) {
        messagesSay(MessageTypeComment, 0, -1,
                    "       %d funding source names associated with a keyword (type of source)", sourcesDefined);
    }
    if (namesLinked != 0) {
        // The plural follows the count: 1 gives "name", 2 gives "names".
        messagesSay(MessageTypeComment, 0, -1, "       %d name%s linked to another (SAME AS, RELATED, NOT SAME AS)",
                    namesLinked, namesLinked == 1 ? "" : "s");
    }
    if (donationsSeen != 0) {
        messagesSay(MessageTypeComment, 0, -1, "       %d funding amounts seen", donationsSeen);
    }
    if (lineUnexpectedFormat != 0) {
        messagesSay(MessageTypeComment, 0, -1, "       %d line%s with unexpected format", lineUnexpectedFormat,
                    lineUnexpectedFormat == 1 ? "" : "s");
    }
    messagesSay(MessageTypeComment, 0, -1, "       %ld lines read", list.lineCount());
    return true;
}
