// Donation lists and the core's narrow text as the windows show them.
//
// A list is turned from UTF-16 into UTF-8 and split into lines by the batch
// reader's own source and splitter, and each line decoded for the viewer: as
// UTF-8 when the whole file is valid UTF-8 and as Windows-1252 otherwise.
// Characters that the text control would take for a line break or the end
// of the text are shown as visible symbols, so that every line stays one
// row.
#include "textdecoding.h"

#include <cstring>
#include <utility>

#include "linesplitter.h"
#include "listreader.h"

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the five bytes it leaves undefined keep
// their Latin-1 control code, as Windows itself does.
const wchar_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

// Length of the UTF-8 sequence at p (at most n bytes), or 0 when it is not
// a well-formed one (overlong forms, surrogates and values above U+10FFFF
// included); the decoded character goes to *pChar.
size_t utf8Sequence(const unsigned char* p, size_t n, wchar_t* pChar) {
    unsigned c = p[0];
    size_t length;
    unsigned value;
    unsigned minimum;
    if (c < 0x80) {
        *pChar = static_cast<wchar_t>(c);
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        length = 2, value = c & 0x1F, minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3, value = c & 0x0F, minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4, value = c & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (length > n) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        value = (value << 6) | (p[i] & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *pChar = static_cast<wchar_t>(value);
    return length;
}

bool isValidUtf8(const std::string& bytes, size_t from) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    wchar_t ignored;
    for (size_t i = from; i < bytes.size();) {
        size_t length = utf8Sequence(p + i, bytes.size() - i, &ignored);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// A character the text control would take for a line break, or that would
// end the text early, is shown as a visible stand-in so that every line of
// the file stays one row of the viewer.
wchar_t shownCharacter(wchar_t c) {
    switch (c) {
    case 0x0000: return 0x2400; // NUL: symbol for null
    case 0x000D: return 0x240D; // carriage return inside a line
    case 0x2028: return 0x21B5; // line separator
    case 0x2029: return 0x00B6; // paragraph separator
    default: return c;
    }
}

wxString decodeLine(const char* pBytes, size_t n, bool isUtf8) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pBytes);
    std::wstring shown;
    shown.reserve(n);
    for (size_t i = 0; i < n;) {
        wchar_t c;
        size_t length = isUtf8 ? utf8Sequence(p + i, n - i, &c) : 0;
        if (length == 0) {
            unsigned byte = p[i];
            c = byte >= 0x80 && byte <= 0x9F ? cp1252High[byte - 0x80] : static_cast<wchar_t>(byte);
            length = 1;
        }
        shown.push_back(shownCharacter(c));
        i += length;
    }
    return wxString(shown);
}

// The bytes as the batch reader reads them: UTF-16 turned into UTF-8.
std::string textOf(std::string bytes) {
    MemoryByteSource raw(bytes.data(), bytes.size(), 0);
    TextSource source(raw);
    std::string text;
    readAllBytes(source, text); // memory: the read error, if any, is the list's own
    return text;
}

} // namespace

wxString textFromCoreBytes(const char* pText) {
    if (!pText) return wxString();
    // Messages may quote a single byte of a longer UTF-8 character; each
    // well-formed sequence is still read as UTF-8 and each stray byte alone.
    return decodeLine(pText, std::strlen(pText), true);
}

DonationListText decodeDonationList(std::string bytes, int readError, ListFormat_t format) {
    DonationListText list;
    list.bytes = textOf(std::move(bytes));
    list.readError = readError;
    list.format = format;
    if (listIsWorkbook(format)) {
        // A sheet is shown as the lines of its rows' cells, row n as line n.
        MemoryByteSource source(list.bytes.data(), list.bytes.size(), readError);
        std::vector<std::string> rows;
        sheetShownLines(source, format == ListOds ? SheetOds : SheetXlsx, rows);
        list.shownLines.reserve(rows.size());
        for (const std::string& row : rows) list.shownLines.push_back(decodeLine(row.data(), row.size(), true));
        return list;
    }
    struct Span {
        size_t start, size;
    };
    std::vector<Span> spans;
    MemoryByteSource source(list.bytes.data(), list.bytes.size(), readError);
    LineSplitter reader(source);
    while (const ListRecord* pLine = reader.next()) spans.push_back({pLine->start, pLine->size});
    list.isUtf8 = isValidUtf8(list.bytes, spans.empty() ? list.bytes.size() : spans.front().start);
    list.shownLines.reserve(spans.size());
    for (const Span& span : spans) {
        size_t shownLength = span.size;
        // A carriage return that belongs to the line break is not shown.
        if (shownLength > 0 && list.bytes[span.start + shownLength - 1] == '\r') --shownLength;
        list.shownLines.push_back(decodeLine(list.bytes.data() + span.start, shownLength, list.isUtf8));
    }
    return list;
}
