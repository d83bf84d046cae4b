// Donation lists and the core's narrow text as the windows show them.
//
// A list is turned from UTF-16 into UTF-8 by the batch reader's own source
// and read a block at a time: once to tell whether it is UTF-8 throughout,
// once more to decode it for the viewer, as UTF-8 when it is and as
// Windows-1252 otherwise.  Bytes of UTF-8 text that need no change pass
// through in runs.  Line breaks become line feeds; the line feed that ends
// the last line and the line a read error cuts short are held back until
// the end shows what they are.  Characters that the text control would take
// for a line break or the end of the text are shown as visible symbols, so
// that every line stays one row.
#include "textdecoding.h"

#include <cstring>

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

constexpr size_t blockBytes = 256 * 1024; // read at a time
const char utf8Mark[] = "\xEF\xBB\xBF";

// Whether the byte can start a sequence that the bytes after it may yet
// complete: a leading byte of a longer sequence.
bool startsSequence(unsigned char byte) { return byte >= 0xC0; }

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

// Appends the UTF-8 form of c.
void appendUtf8(std::string& out, unsigned c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

wxString textFromCoreBytes(const char* pText) {
    if (!pText) return wxString();
    // Messages may quote a single byte of a longer UTF-8 character; each
    // well-formed sequence is still read as UTF-8 and each stray byte alone.
    return decodeLine(pText, std::strlen(pText), true);
}

bool listIsUtf8(ByteSource& text) {
    std::string block(blockBytes + 4, '\0');
    size_t carried = 0; // the start of a sequence that the last block cut
    bool first = true;
    for (;;) {
        long got = text.read(&block[carried], blockBytes);
        size_t n = carried + static_cast<size_t>(got > 0 ? got : 0);
        const unsigned char* p = reinterpret_cast<const unsigned char*>(block.data());
        size_t i = 0;
        if (first && n >= 3 && block.compare(0, 3, utf8Mark) == 0) i = 3;
        first = false;
        wchar_t ignored;
        while (i < n) {
            if (p[i] < 0x80) {
                ++i;
                continue;
            }
            size_t length = utf8Sequence(p + i, n - i, &ignored);
            if (length != 0) {
                i += length;
            } else if (got > 0 && n - i < 4 && startsSequence(p[i])) {
                break; // the next block may complete it
            } else {
                return false;
            }
        }
        if (got <= 0) return i >= n;
        carried = n - i;
        std::memmove(&block[0], &block[i], carried);
    }
}

void ShownText::decode(const char* pBytes, size_t n, bool atEnd) {
    std::string joined;
    if (!tail.empty()) {
        joined = tail + std::string(pBytes, n);
        tail.clear();
        pBytes = joined.data();
        n = joined.size();
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pBytes);
    size_t i = 0;
    if (!started) {
        if (n < 3 && !atEnd) {
            tail.assign(pBytes, n);
            return;
        }
        if (n >= 3 && std::memcmp(pBytes, utf8Mark, 3) == 0) i = 3;
        started = true;
    }
    while (i < n) {
        // A run of bytes that are shown as they are.
        size_t run = i;
        while (run < n && p[run] != '\r' && p[run] != 0 && p[run] < 0x80) ++run;
        held.append(pBytes + i, run - i);
        i = run;
        if (i == n) break;
        unsigned char byte = p[i];
        if (byte == '\r') {
            if (i + 1 == n && !atEnd) break; // a line feed may follow
            // Before a line feed it is no part of the line; alone it ends it.
            if (i + 1 == n || p[i + 1] != '\n') held += '\n';
            ++i;
            continue;
        }
        wchar_t c = 0;
        size_t length = isUtf8 ? utf8Sequence(p + i, n - i, &c) : 0;
        if (length == 0 && isUtf8 && !atEnd && n - i < 4 && startsSequence(byte)) break;
        if (length == 0) {
            c = byte >= 0x80 && byte <= 0x9F ? cp1252High[byte - 0x80] : static_cast<wchar_t>(byte);
            length = 1;
        }
        wchar_t shown = shownCharacter(c);
        if (isUtf8 && shown == c && length > 1)
            held.append(pBytes + i, length);
        else
            appendUtf8(held, static_cast<unsigned>(shown));
        i += length;
    }
    tail.assign(pBytes + i, n - i);
}

bool ShownText::next(std::string& shown) {
    if (ended) return false;
    std::string block(blockBytes, '\0');
    for (;;) {
        long got = text.read(&block[0], block.size());
        if (got > 0) {
            taken += static_cast<size_t>(got);
            decode(block.data(), static_cast<size_t>(got), false);
            // Whole lines go; the line feed before the line under way waits.
            size_t lastBreak = held.rfind('\n');
            if (lastBreak == std::string::npos || lastBreak == 0) continue;
            shown.append(held, 0, lastBreak);
            held.erase(0, lastBreak);
            return true;
        }
        ended = true;
        if (got < 0) return false; // the line under way is cut short
        decode("", 0, true);
        // The last line, unless the list ended with a line break.
        bool afterBreak = !held.empty() && held[0] == '\n';
        if (held.size() <= (afterBreak ? 1u : 0u)) return false;
        shown += held;
        held.clear();
        return true;
    }
}
