// Splitting a comma-separated list into records (csvlist.h), with libcsv:
// its quoting rules, and its lenient reading of stray quotes.
//
// The bytes go to the parser a line at a time, each piece
// ending with the carriage return or line feed that ends a line, so that a
// record, which only a line break outside quotes can end, ends with the
// piece that holds its last line: the line numbers and offsets of every
// record are known without the parser's help.  A record begins, as the
// parser has it, at the first byte after the previous record that is not a
// space, tab, carriage return or line feed.  The parser holds one field at
// a time; its buffer is refused beyond recordFieldLimit bytes.  A short
// line of simple fields between records, as nearly every line of an export
// is, is split from one look at its bytes (quickLine) into the fields the
// parser would give; every other line goes to the parser.
#include "csvlist.h"

#include <csv.h>

#include "bytewindow.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The parser's own spaces (space, tab) and record terminators (carriage
// return, line feed), which it skips before a record.
bool isTerminator(char c) { return c == '\r' || c == '\n'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || isTerminator(c); }

void* limitedRealloc(void* p, size_t size) { return size > recordFieldLimit ? nullptr : std::realloc(p, size); }

// Bytes up to and including the first carriage return or line feed among
// the n at p, or n when there is none.  The 64 bytes from p can be read: a
// short line's end is found in one look at them.
size_t pieceSize(const char* p, size_t n) {
    uint64_t breaks = ByteWindow(p).equal('\n', '\r') & ByteWindow::first(n);
    if (breaks != 0) return ByteWindow::lowest(breaks) + 1;
    if (n <= ByteWindow::size) return n;
    const char* pFeed = static_cast<const char*>(std::memchr(p, '\n', n));
    size_t limit = pFeed ? static_cast<size_t>(pFeed - p) : n;
    const char* pReturn = static_cast<const char*>(std::memchr(p, '\r', limit));
    if (pReturn) return static_cast<size_t>(pReturn - p) + 1;
    return pFeed ? limit + 1 : n;
}

const char byteOrderMark[] = "\xEF\xBB\xBF";

} // namespace

CsvlistReader::CsvlistReader(ByteSource& source) : ReadAhead(source), pParser(new csv_parser) {
    csv_init(pParser, 0);
    csv_set_realloc_func(pParser, limitedRealloc);
    csv_set_blk_size(pParser, 4096);
}

CsvlistReader::~CsvlistReader() {
    csv_free(pParser);
    delete pParser;
}

const ListRecord* CsvlistReader::next() {
    if (finished) return nullptr;
    if (!begun) {
        begun = true;
        fill(blockSize);
        if (end - start >= 3 && std::memcmp(block + start, byteOrderMark, 3) == 0) lineStart = start += 3;
        // The separator: a semicolon when the first line holds more of
        // them than commas.
        size_t semicolons = 0, commas = 0;
        for (size_t i = start; i < end && !isTerminator(block[i]); ++i) {
            semicolons += block[i] == ';';
            commas += block[i] == ',';
        }
        if (semicolons > commas) separator = ';';
        csv_set_delim(pParser, static_cast<unsigned char>(separator));
    }
    for (;;) {
        if (end - start < 2 && !atEnd) fill(blockSize);
        if (start == end) return finish();
        size_t available = end - start;
        size_t size = pieceSize(block + start, available);
        // A carriage return whose next byte is still to be read waits for
        // it (a line feed after it belongs to the same line break); one
        // that a read error follows ends no line.
        if (size == available && block[start + size - 1] == '\r' && (!atEnd || error != 0)) {
            if (size == 1) return finish();
            --size;
        }
        size_t offset = consumed + start;
        if (!feed(size)) {
            finished = true;
            return handOver(lines + 1, RecordOverlongField);
        }
        if (ended) {
            record.size = offset + size - 1 - record.start;
            return handOver(record.lastNumber, RecordWhole);
        }
    }
}

// Hands size bytes at start to the parser and counts the line break that
// ends them; false when the parser refused a field that grew too long.
bool CsvlistReader::feed(size_t size) {
    const char* p = block + start;
    if (returnPending) {
        returnPending = false;
        if (p[0] != '\n') lineBroken(consumed + start);
    }
    bool betweenRecords = !inRecord;
    if (!inRecord) startRecordIn(p, size);
    ended = false;
    bool split = betweenRecords && readingQuickPaths && quickLine(p, size);
    if (!split && csv_parse(pParser, p, size, onField, onRecordEnd, this) != size) return false;
    start += size;
    if (p[size - 1] == '\n') lineBroken(consumed + start);
    if (p[size - 1] == '\r') returnPending = true;
    return true;
}

void CsvlistReader::lineBroken(size_t nextLineStart) {
    ++lines;
    lineStart = nextLineStart;
}

// A record begins at the first byte of the size at p that is not blank.
void CsvlistReader::startRecordIn(const char* p, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        if (isBlank(p[i])) continue;
        inRecord = true;
        fields = 0;
        record = ListRecord{};
        record.number = lines + 1;
        record.start = lineStart;
        record.pText = text;
        return;
    }
}

// The end of the input: the line under way is counted, and a record under
// way is handed over, whole or with its quoted field open.
const ListRecord* CsvlistReader::finish() {
    finished = true;
    if (error != 0) {
        // The record under way is incomplete; a carriage return fed last
        // ended a line only when a byte other than a line feed was read
        // after it.
        if (returnPending && start < end && block[start] != '\n') lineBroken(consumed + start);
        return nullptr;
    }
    size_t total = consumed + end;
    if (returnPending) lineBroken(total);
    if (lineStart < total) lineBroken(total);
    if (!inRecord) return nullptr;
    record.size = total - record.start;
    // Lenient while reading, strict about a quoted field the end cuts.
    csv_set_opts(pParser, CSV_STRICT | CSV_STRICT_FINI);
    ended = false;
    if (csv_fini(pParser, onField, onRecordEnd, this) != 0) return handOver(lines, RecordUnclosedQuote);
    return ended ? handOver(lines, RecordWhole) : nullptr;
}

const ListRecord* CsvlistReader::handOver(long lastLine, RecordDefect_t defect) {
    inRecord = false;
    record.lastNumber = lastLine;
    record.defect = defect;
    record.pText = text;
    text[std::min(record.length, recordTextLimit)] = '\0';
    return &record;
}

// A field of the record under way, after a tab unless it is the first.
void CsvlistReader::onField(void* pData, size_t size, void* pReader) {
    static_cast<CsvlistReader*>(pReader)->addField(static_cast<const char*>(pData), size, false);
}

// The size bytes at p as the record's next field; plain: they hold no tab,
// carriage return, line feed or NUL byte, are fewer than 64, and the 64
// bytes from p can be read (they are copied whole, past the field's end,
// into the slack of the record's text).
void CsvlistReader::addField(const char* p, size_t size, bool plain) {
    if (fields++ > 0) {
        if (record.length < recordTextLimit) text[record.length] = '\t';
        ++record.length;
    }
    if (size == 0) return;
    if (!plain && record.nulAt == 0) {
        const char* pNul = static_cast<const char*>(std::memchr(p, '\0', size));
        if (pNul) record.nulAt = record.length + static_cast<size_t>(pNul - p) + 1;
    }
    if (record.length < recordTextLimit) {
        size_t n = std::min(size, recordTextLimit - record.length);
        char* pOut = text + record.length;
        if (plain) {
            std::memcpy(pOut, p, ByteWindow::size);
        } else {
            std::memcpy(pOut, p, n);
            for (size_t i = 0; i < n; ++i)
                if (pOut[i] == '\t' || pOut[i] == '\r' || pOut[i] == '\n') pOut[i] = ' ';
        }
    }
    record.length += size;
}

// A line whose first 64 bytes hold it whole, its line break last, and whose
// fields are all simple: unquoted without a quote in it, or in quotes with
// no quote inside and nothing but spaces and tabs between the closing quote
// and the separator or the line break.  The parser, between records, makes
// such a line one record of these fields: an unquoted field without the
// spaces and tabs around it, a quoted one as it stands between its quotes
// (spaces and tabs before the opening quote dropped), and a line of spaces
// and tabs no record at all.  They are handed on as the parser would hand
// them on; true then, and false, with nothing handed on, for any other
// line, which the parser is given.
bool CsvlistReader::quickLine(const char* p, size_t size) {
    if (size > ByteWindow::size || (p[size - 1] != '\n' && p[size - 1] != '\r')) return false;
    unsigned last = static_cast<unsigned>(size - 1); // the line break
    uint64_t end = uint64_t{1} << last;
    ByteWindow bytes(p);
    uint64_t line = ByteWindow::first(last);
    uint64_t quotes = bytes.equal('"') & line, separators = bytes.equal(separator) & line;
    uint64_t blanks = bytes.equal(' ', '\t') & line;
    uint64_t filled = line & ~blanks;
    struct Span {
        unsigned from, to;
    } spans[ByteWindow::size];
    unsigned count = 0;
    for (unsigned at = 0; filled != 0;) {
        unsigned from = ByteWindow::lowest((filled & ~ByteWindow::first(at)) | end);
        unsigned stop;
        if (quotes >> from & 1) {
            uint64_t closing = quotes & ~ByteWindow::first(from + 1);
            if (closing == 0) return false; // the field goes on past the line
            unsigned close = ByteWindow::lowest(closing);
            stop = ByteWindow::lowest((filled & ~ByteWindow::first(close + 1)) | end);
            if (stop != last && (separators >> stop & 1) == 0) return false;
            spans[count++] = {from + 1, close};
        } else {
            stop = ByteWindow::lowest((separators & ~ByteWindow::first(from)) | end);
            uint64_t field = ByteWindow::first(stop) & ~ByteWindow::first(from);
            if ((quotes & field) != 0) return false;
            spans[count++] = {from, (filled & field) != 0 ? ByteWindow::highest(filled & field) + 1 : from};
        }
        if (stop == last) break;
        at = stop + 1;
    }
    bool plain = ((bytes.equal('\0') | (blanks & ~bytes.equal(' '))) & line) == 0;
    for (unsigned i = 0; i < count; ++i) addField(p + spans[i].from, spans[i].to - spans[i].from, plain);
    if (count > 0) onRecordEnd(p[last], this);
    return true;
}

// The record under way has ended, at a line break of the line under way.
void CsvlistReader::onRecordEnd(int, void* pReader) {
    CsvlistReader& reader = *static_cast<CsvlistReader*>(pReader);
    reader.ended = true;
    reader.record.lastNumber = reader.lines + 1;
}
