// Splitting a tab-separated list into lines (linesplitter.h).
//
// Nearly every line of a list is short: the splitter finds such a line's
// end, its carriage return and any NUL byte from one look at its first 64
// bytes (ByteWindow); any other line takes the full search, which gives the
// same in every case (readingQuickPaths turns the quick path off, for the
// tests that compare).  The batch reader has the splitter tell the donor
// table the name of each line some lines ahead (lookAhead), so that the
// memory its lookup reads is on its way by the time the line is read.
#include "linesplitter.h"

#include <cstdint>
#include <cstring>

#include "bytesource.h"
#include "bytewindow.h"
#include "messages.h"

namespace {

// The end of the line that begins at p: the first line feed in [p, pStop),
// or a carriage return before it that a byte other than a line feed
// follows; null when neither comes.  A carriage return whose next byte would
// lie at pDataEnd or beyond ends no line: it is the last byte of the input,
// or the caller has yet to read what follows it.
char* lineBreak(char* p, char* pStop, const char* pDataEnd) {
    char* pFeed = static_cast<char*>(std::memchr(p, '\n', static_cast<size_t>(pStop - p)));
    char* pLimit = pFeed ? pFeed : pStop;
    for (char* q = p; (q = static_cast<char*>(std::memchr(q, '\r', static_cast<size_t>(pLimit - q)))) != nullptr; ++q)
        if (q + 1 < pDataEnd && q[1] != '\n') return q;
    return pFeed;
}

// 1-based place of the first NUL byte among n bytes at p, 0 for none.
size_t firstNul(const char* p, size_t n) {
    const char* pNul = static_cast<const char*>(std::memchr(p, '\0', n));
    return pNul ? static_cast<size_t>(pNul - p) + 1 : 0;
}

const char byteOrderMark[] = "\xEF\xBB\xBF";

} // namespace

const ListRecord* LineSplitter::next() {
    const ListRecord* pLine = split();
    if (pAhead != nullptr && pLine != nullptr && (pAheadWanted == nullptr || pAheadWanted())) announce();
    return pLine;
}

// Tells the hook the first field of each line after the one just handed
// over, up to linesAhead lines on, as far as the bytes read reach: the text
// up to the line's first tab, or its line feed.
void LineSplitter::announce() {
    if (lead > 0) --lead;
    if (aheadAt < consumed + start) {
        aheadAt = consumed + start;
        lead = 0;
    }
    while (lead < linesAhead && aheadAt < consumed + end) {
        char* p = block + (aheadAt - consumed);
        size_t left = consumed + end - aheadAt;
        ByteWindow bytes(p);
        uint64_t feeds = bytes.equal('\n') & ByteWindow::first(left);
        char* pFeed = feeds != 0 ? p + ByteWindow::lowest(feeds) : static_cast<char*>(std::memchr(p, '\n', left));
        if (pFeed == nullptr) return;
        size_t size = static_cast<size_t>(pFeed - p);
        uint64_t tabs = bytes.equal('\t') & ByteWindow::first(size);
        pAhead(p, tabs != 0 ? ByteWindow::lowest(tabs) : size, recordSlack); // the block's slack follows its data
        aheadAt += size + 1;
        ++lead;
    }
}

const ListRecord* LineSplitter::split() {
    if (finished) return nullptr;
    if (end - start < window && !atEnd) fill(window);
    if (lines == 0 && end - start >= 3 && std::memcmp(block + start, byteOrderMark, 3) == 0) start += 3;
    if (start == end) return finish();
    if (readingQuickPaths) {
        if (const ListRecord* pShort = shortLine()) return pShort;
    }
    char* p = block + start;
    size_t available = end - start;
    char* pBreak = lineBreak(p, p + std::min(available, window - 1), block + end);
    // Without a break in the window, the line goes on past it, or ends the
    // input (when it ends at a read error, it is incomplete).
    if (pBreak == nullptr && available >= window) return longLine();
    if (pBreak == nullptr && error != 0) return finish();
    size_t size = pBreak ? static_cast<size_t>(pBreak - p) : available;
    size_t length = (size > 0 && p[size - 1] == '\r') ? size - 1 : size;
    if (length > recordTextLimit) return longLine();
    p[size] = '\0'; // over the line break, or just past the input
    start += size + (pBreak ? 1 : 0);
    ++lines;
    line = {lines, lines, p, length, consumed + static_cast<size_t>(p - block), size, firstNul(p, size)};
    return &line;
}

// The line at start when a line feed ends it within the window's first 64
// bytes and no carriage return but one just before the feed comes first,
// as nearly every line does: found from one look at those bytes, with the
// break, length and first NUL that lineBreak and firstNul would give.  Null
// for any other line.
const ListRecord* LineSplitter::shortLine() {
    char* p = block + start;
    ByteWindow bytes(p);
    uint64_t feeds = bytes.equal('\n') & ByteWindow::first(end - start);
    if (feeds == 0) return nullptr;
    unsigned size = ByteWindow::lowest(feeds); // bytes before the feed
    uint64_t before = ByteWindow::first(size);
    uint64_t lastBefore = before & ~(before >> 1);
    uint64_t returns = 0, nuls = 0;
    if (uint64_t unusual = bytes.equal('\r', '\0') & before) { // seldom: one look serves both otherwise
        returns = bytes.equal('\r') & before;
        if ((returns & ~lastBefore) != 0) return nullptr;
        nuls = unusual & ~returns;
    }
    size_t nulAt = nuls != 0 ? ByteWindow::lowest(nuls) + 1 : 0;
    p[size] = '\0';
    start += size + 1;
    ++lines;
    line = {lines, lines, p, size - (returns != 0), consumed + static_cast<size_t>(p - block), size, nulAt};
    return &line;
}

// The line at start is longer than the limit: its first 510 characters are
// kept, the rest is read past up to its line break.
const ListRecord* LineSplitter::longLine() {
    char* p = block + start;
    std::memcpy(head, p, recordTextLimit);
    head[recordTextLimit] = '\0';
    size_t lineStart = consumed + start;
    size_t size = recordTextLimit;
    size_t nulAt = firstNul(p, size);
    bool lastWasReturn = p[size - 1] == '\r';
    start += size;
    for (;;) {
        if (end - start < 2 && !atEnd) fill(window);
        if (start == end) {
            if (error != 0) return finish();
            break;
        }
        p = block + start;
        char* pDataEnd = block + end;
        // Short of the end of the input, the last byte waits for the next
        // read: a carriage return there needs the byte after it.
        char* pStop = atEnd ? pDataEnd : pDataEnd - 1;
        char* pBreak = lineBreak(p, pStop, pDataEnd);
        char* pScanned = pBreak ? pBreak : pStop;
        size_t n = static_cast<size_t>(pScanned - p);
        if (nulAt == 0 && firstNul(p, n) != 0) nulAt = size + firstNul(p, n);
        if (n > 0) lastWasReturn = pScanned[-1] == '\r';
        size += n;
        start += n;
        if (pBreak) {
            ++start;
            break;
        }
    }
    ++lines;
    line = {lines, lines, head, lastWasReturn ? size - 1 : size, lineStart, size, nulAt};
    return &line;
}

const ListRecord* LineSplitter::finish() {
    finished = true;
    return nullptr;
}
