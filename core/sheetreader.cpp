// Reading a sheet (sheetreader.h): the archive opened, the format's parser
// (sheetparser.h) taken to the sheet's rows, and each row with text handed
// over as a record, a row the sheet repeats handed over again under each
// of its numbers.  The parser pauses the XML at the end of each row, so
// one row at a time is held, whatever the size of the sheet.
#include "sheetreader.h"

#include <cerrno>
#include <cstring>

#include "messages.h"
#include "sheetparser.h"

namespace {

// sheetChoose's own copy of the name, so the caller's text need not outlive the call; every
// SheetReader opened afterwards reads it in open().
std::string chosenSheet; // "" for the first

// The names of a workbook's sheets for a message: "A, B, C", cut short
// with "..." past the room a message has.
std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& one : names) {
        if (!text.empty()) text += ", ";
        text += one;
        // Once the list passes half a message's room it is cut to that length and ends in "...",
        // so even a workbook with many sheets still fits one message.
        if (text.size() > messagesBufferSize / 2) return text.substr(0, messagesBufferSize / 2) + "...";
    }
    return text;
}

} // namespace

// A null name clears the choice, which makes later readers take the first sheet.
void sheetChoose(const char* pName) { chosenSheet = pName ? pName : ""; }

long sheetPick(const std::vector<std::string>& names, const char* pChosen) {
    if (pChosen == nullptr || *pChosen == '\0') return names.empty() ? -1 : 0;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == pChosen) return static_cast<long>(i);
    // An exact match always wins over a case-insensitive one: with sheets "Data" and "data",
    // choosing "data" picks the second. The second pass checks length first, so a name that only
    // begins with pChosen never matches.
    size_t length = std::strlen(pChosen);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].size() == length && messagesAsciiCompare(names[i].c_str(), pChosen, length) == 0)
            return static_cast<long>(i);
    return -1;
}

uint64_t sheetCount(const char* pValue, size_t size, uint64_t fallback, uint64_t limit) {
    if (pValue == nullptr || size == 0) return fallback;
    uint64_t count = 0;
    for (size_t i = 0; i < size; ++i) {
        // Any non-digit sends the whole value to fallback: "12a" gives fallback, not 12.
        if (pValue[i] < '0' || pValue[i] > '9') return fallback;
        count = count * 10 + static_cast<uint64_t>(pValue[i] - '0');
        // A value above limit yields limit: with limit 100, "250" gives 100.
        if (count > limit) count = limit; // and stays there
    }
    // "0" and "000" give fallback, so a count returned from digits is at least 1.
    return count == 0 ? fallback : count;
}

bool SheetParser::nextRow() {
    // Cleared first, so a row left over from the last call is never handed out again.
    rowReady = false;
    while (!sheetEnded) {
        XmlStream::Outcome outcome = stream.run();
        // Checked before the outcome: on the quick path rowDone does not pause, so run may end
        // with a row still ready.
        if (rowReady) return true;
        // A pause from sheetDone sets sheetEnded and ends the loop; an ended or failed stream
        // returns at once.
        if (outcome != XmlStream::XmlPaused) return false;
    }
    return false;
}

bool SheetParser::parsePart(const char* pPart, XmlHandler& handler, bool optional) {
    // A missing optional part counts as parsed without opening a stream.
    if (optional && !archive.has(pPart)) return true;
    XmlStream part(archive, handler);
    if (!part.begin(pPart)) return false;
    XmlStream::Outcome outcome;
    // Handlers may pause the stream; it is run again until the whole part is read.
    while ((outcome = part.run()) == XmlStream::XmlPaused) {}
    return outcome == XmlStream::XmlEnded;
}

SheetReader::SheetReader(ByteSource& source, SheetKind_t kind, bool quiet) : source(source), quiet(quiet) {
    pParser = kind == SheetOds ? sheetOdsParser(archive) : sheetXlsxParser(archive);
    record.pText = "";
}

SheetReader::~SheetReader() = default;

void SheetReader::keepWhole(std::string* pWhole) { pParser->row.keepWhole(pWhole); }

bool SheetReader::open() {
    if (!archive.open(source)) return false;
    std::vector<std::string> names;
    const char* pChosen = chosenSheet.c_str();
    switch (pParser->openSheet(pChosen, name, names)) {
    case SheetFound:
        if (!quiet) messagesSetInputSheet(name.c_str());
        return true;
    case SheetNotFound:
        // No sheet at all and none chosen is a fault of the archive, reported through readError
        // rather than as a --sheet message.
        if (names.empty() && *pChosen == '\0') {
            archive.fail(ZipMissing, "the workbook has no sheet");
            return false;
        }
        notFound = true;
        if (quiet) return false;
        if (names.empty()) {
            messagesSay(MessageTypeArgumentRead, 0, -1,
                        "Sheet %s of --sheet is not in %s, which has no sheet; the list is not read", pChosen,
                        messagesInputFileName());
        } else {
            messagesSay(MessageTypeArgumentRead, 0, -1,
                        "Sheet %s of --sheet is not among the sheets of %s (%s); the list is not read", pChosen,
                        messagesInputFileName(), listed(names).c_str());
        }
        return false;
    case SheetFailed:
    default: return false;
    }
}

const ListRecord* SheetReader::next() {
    if (!opened) {
        opened = true;
        if (!open()) finished = true;
    }
    if (finished) return nullptr;
    // A repeated row hands out the same text again under the next number: repeats 3 at row 5 gives
    // records 5, 6 and 7.
    if (repeatsLeft > 0) {
        --repeatsLeft;
        ++record.number;
    } else {
        if (!pParser->nextRow()) {
            finished = true;
            return nullptr;
        }
        SheetRow& row = pParser->row;
        record = ListRecord{};
        record.number = pParser->rowNumber;
        record.pText = row.text();
        record.length = row.length();
        repeatsLeft = pParser->repeats - 1;
    }
    // Checked for repeated copies too, so a repeat that runs past the last row a sheet may have
    // fails the read.
    if (record.number > sheetRowLimit) {
        finished = true;
        archive.fail(ZipDamaged, "the sheet goes on past row " + std::to_string(sheetRowLimit) +
                                     ", the last a sheet may have");
        return nullptr;
    }
    record.lastNumber = record.number;
    // Kept for reportReadError's "after row" message.
    lastRow = record.number;
    return &record;
}

int SheetReader::readError() const {
    if (archive.problem() == ZipFine) return 0;
    // When the archive records no OS error, EINVAL stands for a problem in the workbook's content.
    return archive.readErrno() != 0 ? archive.readErrno() : EINVAL;
}

void SheetReader::reportReadError() const {
    if (readError() == 0) return;
    if (name.empty()) {
        messagesSay(MessageTypeError, 0, -1, "Reading %s failed: %s", messagesInputFileName(), archive.reason());
    } else if (lastRow == 0) {
        messagesSay(MessageTypeError, 0, -1, "Reading %s, sheet %s failed: %s", messagesInputFileName(), name.c_str(),
                    archive.reason());
    } else {
        messagesSay(MessageTypeError, 0, -1, "Reading %s, sheet %s failed after row %ld: %s",
                    messagesInputFileName(), name.c_str(), lastRow, archive.reason());
    }
}

// The reader is quiet, so a missing sheet prints nothing, and each row's whole text is kept, not
// just its first 510 characters.
bool sheetShownLines(ByteSource& source, SheetKind_t kind, std::vector<std::string>& lines) {
    SheetReader reader(source, kind, true);
    std::string whole;
    reader.keepWhole(&whole);
    lines.clear();
    while (const ListRecord* pRecord = reader.next()) {
        // Padding to number - 1 makes lines[n - 1] row n; rows without text stay empty strings,
        // and each copy of a repeated row gets the same text.
        lines.resize(static_cast<size_t>(pRecord->number - 1));
        lines.push_back(whole);
    }
    // True only when the archive reported no problem and the sheet was not refused.
    return reader.readError() == 0 && !reader.refused();
}
