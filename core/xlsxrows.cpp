// The quick path for worksheet rows (xlsxrows.h).  The bytes after the
// start tag of sheetData are read 64 KiB at a time into one buffer; a row
// is scanned from its first byte, and scanned again from there once more
// bytes are in when it was cut short.  The scan follows the XML grammar
// for the elements it knows (the table below), with the checks expat makes
// on them: names, whitespace between attributes, no attribute twice, no
// "<" in a value, references that name a character XML allows, UTF-8 that
// is well-formed and no character XML forbids, no "]]>" in text, and end
// tags that match.  Values and texts are decoded into one scratch buffer;
// the events are told once the row is whole.
#include "xlsxrows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

const KnownElement knownElements[] = {
    {"row", {"c", nullptr, nullptr}, false}, // a row of cells
    {"c", {"v", "f", "is"}, false},          // a cell
    {"is", {"t", nullptr, nullptr}, false},  // an inline string
    {"v", {nullptr, nullptr, nullptr}, true}, // a value
    {"f", {nullptr, nullptr, nullptr}, true}, // a formula
    {"t", {nullptr, nullptr, nullptr}, true}, // the text of an inline string
};

const KnownElement* knownByName(const char* p, size_t length) {
    if (length == 1 && (p[0] == 'c' || p[0] == 'v' || p[0] == 'f' || p[0] == 't')) { // the common case at once
        for (const KnownElement& element : knownElements)
            if (element.name[0] == p[0] && element.name[1] == '\0') return &element;
    }
    for (const KnownElement& element : knownElements)
        if (std::strlen(element.name) == length && std::memcmp(element.name, p, length) == 0) return &element;
    return nullptr;
}

// Classes of bytes, in one table: a byte may be in several.
enum ByteClass : unsigned char {
    ByteSpace = 1,     // whitespace between tags and attributes
    ByteNameStart = 2, // may begin a name (ASCII only here)
    ByteName = 4,      // may be in a name
    BytePlain = 8,     // stands for itself in text and in values
};
struct ByteClasses {
    unsigned char of[256] = {};
    ByteClasses() {
        for (int c = 0x20; c < 0x80; ++c) of[c] = BytePlain;
        for (const char* p = "&<>]\"'"; *p; ++p) of[static_cast<unsigned char>(*p)] = 0;
        for (const char* p = " \t\n\r"; *p; ++p) of[static_cast<unsigned char>(*p)] |= ByteSpace;
        for (int c = 0; c < 256; ++c) {
            bool start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
            if (start) of[c] |= ByteNameStart;
            if (start || (c >= '0' && c <= '9') || c == '.' || c == '-') of[c] |= ByteName;
        }
    }
};
const ByteClasses byteClasses;

bool isSpace(char c) { return byteClasses.of[static_cast<unsigned char>(c)] & ByteSpace; }
bool isNameStart(char c) { return byteClasses.of[static_cast<unsigned char>(c)] & ByteNameStart; }
bool isNameChar(char c) { return byteClasses.of[static_cast<unsigned char>(c)] & ByteName; }
bool isPlain(char c) { return byteClasses.of[static_cast<unsigned char>(c)] & BytePlain; }

bool skipSpace(const char*& p, const char* pEnd) {
    const char* pFrom = p;
    while (p < pEnd && isSpace(*p)) ++p;
    return p != pFrom;
}

// The plain row's scans run over bytes that end in a NUL, which is in no
// class, so that a run of a class stops at their end without a bound.
void skipSpaceTo0(const char*& p) {
    while (isSpace(*p)) ++p;
}
void skipNameTo0(const char*& p) {
    while (isNameChar(*p)) ++p;
}
void skipPlainTo0(const char*& p) {
    while (isPlain(*p)) ++p;
}

// Whether XML allows the character.
bool isXmlChar(uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of the well-formed UTF-8 sequence of an allowed character at
// p; 0 for none, -1 when the bytes end inside it.
int utf8Length(const char* p, const char* pEnd) {
    unsigned char c = static_cast<unsigned char>(*p);
    int length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0) return 0;
    if (pEnd - p < length) return -1;
    uint32_t code = length == 1 ? c : c & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        unsigned char next = static_cast<unsigned char>(p[i]);
        if ((next & 0xC0) != 0x80) return 0;
        code = code << 6 | (next & 0x3F);
    }
    static const uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000}; // no overlong forms
    if (code < least[length] || !isXmlChar(code)) return 0;
    return length;
}

void appendUtf8(std::string& text, uint32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | c >> 6);
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | c >> 12);
        text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | c >> 18);
        text += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

struct Entity {
    const char* name;
    char c;
};
const Entity predefinedEntities[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};

} // namespace

void XlsxRows::begin() {
    if (!bytes) {
        capacity = 2 * chunkSize + 1;
        bytes.reset(new char[capacity]);
    }
    filled = 0;
    bytes[0] = '\0';
    at = 0;
    atEnd = false;
}

XlsxRows::Step XlsxRows::next() {
    for (;;) {
        events.clear();
        scratch.clear();
        attributes.clear();
        const char* p = bytes.get() + at;
        const char* pEnd = bytes.get() + filled;
        Scan scan = pSink ? plainRow(p, pEnd) : Unsure;
        if (scan == Scanned) {
            at = static_cast<size_t>(p - bytes.get());
            tellPlain();
            return RowRead;
        }
        p = bytes.get() + at;
        if (scan != NeedMore) scan = scanRow(p, pEnd);
        if (scan == Scanned) {
            at = static_cast<size_t>(p - bytes.get());
            tell();
            return RowRead;
        }
        if (scan == Ended) {
            at = static_cast<size_t>(p - bytes.get());
            handler.endElement("sheetData");
            return stream.takeBack(bytes.get() + at, filled - at) ? RowsEnded : RowsFailed;
        }
        if (scan == Unsure || atEnd || filled - at > rowLimit) return RowsUnsure;
        std::memmove(bytes.get(), bytes.get() + at, filled - at);
        filled -= at;
        at = 0;
        if (filled + chunkSize + 1 > capacity) { // a long row: more room, up to what one may take
            size_t larger = std::min(2 * capacity, rowLimit + chunkSize + 1);
            std::unique_ptr<char[]> moved(new char[larger]);
            std::memcpy(moved.get(), bytes.get(), filled);
            bytes = std::move(moved);
            capacity = larger;
        }
        long got = stream.readRaw(bytes.get() + filled, chunkSize);
        if (got < 0) return RowsFailed;
        filled += static_cast<size_t>(got);
        bytes[filled] = '\0';
        atEnd = got == 0;
    }
}

// Whitespace, then a plain row: Unsure for any other.
XlsxRows::Scan XlsxRows::plainRow(const char*& p, const char* pEnd) {
    const char* q = p;
    skipSpaceTo0(q);
    if (pEnd - q < 5) return NeedMore;
    if (std::memcmp(q, "<row", 4) != 0 || isNameChar(q[4])) return Unsure;
    q += 4;
    plainCells.clear();
    Value wanted[1] = {{nullptr, 0}};
    bool empty = false;
    Scan scan = plainAttributes(q, pEnd, wanted, 1, empty);
    if (scan != Scanned) return scan;
    plainRowNumber = wanted[0];
    while (!empty) {
        skipSpaceTo0(q);
        if (pEnd - q < 6) return NeedMore;
        if (std::memcmp(q, "</row>", 6) == 0) {
            q += 6;
            break;
        }
        if (q[0] != '<' || q[1] != 'c' || isNameChar(q[2])) return Unsure;
        q += 2;
        plainCells.push_back({});
        PlainCell& cell = plainCells.back();
        bool emptyCell = false;
        scan = plainAttributes(q, pEnd, cell.attributes, 3, emptyCell);
        if (scan != Scanned) return scan;
        if (!emptyCell) {
            if (pEnd - q < 4) return NeedMore;
            if (std::memcmp(q, "<v>", 3) == 0) {
                q += 3;
                cell.value.p = q;
                skipPlainTo0(q);
                if (pEnd - q < 8) return NeedMore;
                if (std::memcmp(q, "</v>", 4) != 0) return Unsure;
                cell.value.size = static_cast<size_t>(q - cell.value.p);
                q += 4;
            }
            if (pEnd - q < 4) return NeedMore;
            if (std::memcmp(q, "</c>", 4) != 0) return Unsure;
            q += 4;
        }
    }
    p = q;
    return Scanned;
}

// The attributes of a plain start tag up to its end, the values of r, t
// and s kept in wanted[0], [1] and [2], as far as wantedCount goes (a row
// wants r alone); empty: it ends in "/>".  An attribute given twice is for
// expat to refuse: names of one letter are told apart by a bit each, the
// few longer ones by comparing them.
XlsxRows::Scan XlsxRows::plainAttributes(const char*& p, const char* pEnd, Value wanted[3], size_t wantedCount,
                                         bool& empty) {
    constexpr size_t most = 8;
    Attribute seen[most]; // those of longer names
    size_t count = 0, longer = 0;
    uint64_t letters = 0; // bit c % 64 for each name of the one letter c (two letters share a bit: unsure)
    const char* q = p;
    for (;;) {
        const char* pSpace = q;
        skipSpaceTo0(q);
        bool spaced = q != pSpace;
        if (q == pEnd) return NeedMore;
        if (*q == '>' || *q == '/') {
            if (*q == '/' && (q + 1 == pEnd || q[1] != '>')) return q + 1 == pEnd ? NeedMore : Unsure;
            empty = *q == '/';
            p = q + (empty ? 2 : 1);
            return Scanned;
        }
        if (!spaced || !isNameStart(*q) || count == most) return Unsure;
        const char* pName = q;
        skipNameTo0(q);
        if (pEnd - q < 2) return NeedMore;
        if (q[0] != '=' || q[1] != '"') return Unsure;
        size_t nameSize = static_cast<size_t>(q - pName);
        q += 2;
        const char* pValue = q;
        skipPlainTo0(q);
        if (q == pEnd) return NeedMore;
        if (*q != '"') return Unsure;
        size_t valueSize = static_cast<size_t>(q - pValue);
        ++q;
        ++count;
        if (nameSize == 1) {
            uint64_t bit = uint64_t{1} << (static_cast<unsigned char>(*pName) % 64);
            if (letters & bit) return Unsure;
            letters |= bit;
            size_t slot = *pName == 'r' ? 0 : *pName == 't' ? 1 : *pName == 's' ? 2 : 3;
            if (slot < wantedCount) wanted[slot] = {pValue, valueSize};
            continue;
        }
        Attribute& attribute = seen[longer];
        attribute = {pName, nameSize, pValue, valueSize};
        for (size_t i = 0; i < longer; ++i)
            if (sameName(seen[i], attribute)) return Unsure;
        ++longer;
    }
}

void XlsxRows::tellPlain() {
    pSink->sinkRow(plainRowNumber.p, plainRowNumber.size);
    for (const PlainCell& cell : plainCells) {
        const Value* pAttributes = cell.attributes;
        pSink->sinkCell(pAttributes[0].p, pAttributes[0].size, pAttributes[1].p, pAttributes[1].size, pAttributes[2].p,
                        pAttributes[2].size, cell.value.p, cell.value.size, cell.value.p != nullptr);
    }
    pSink->sinkRowEnd();
}

// Whitespace, then a row or the end tag of sheetData.
XlsxRows::Scan XlsxRows::scanRow(const char*& p, const char* pEnd) {
    skipSpace(p, pEnd);
    if (pEnd - p < 5) return NeedMore;
    if (p[0] != '<') return Unsure;
    if (p[1] == '/') {
        Scan scan = scanEndTag(p, pEnd, "sheetData");
        return scan == Scanned ? Ended : scan;
    }
    if (std::memcmp(p + 1, "row", 3) != 0 || isNameChar(p[4])) return Unsure;
    return scanElement(p, pEnd, 0);
}

// An element that the parent allows (level 0: a row), with all it holds.
XlsxRows::Scan XlsxRows::scanElement(const char*& p, const char* pEnd, int level) {
    if (level > 3) return Unsure;
    const KnownElement* pElement = nullptr;
    bool empty = false;
    Scan scan = scanStartTag(p, pEnd, pElement, empty);
    if (scan != Scanned) return scan;
    const KnownElement& element = *pElement;
    if (empty) {
        events.push_back({Event::End, element.name, 0, 0});
        return Scanned;
    }
    for (;;) {
        scan = scanText(p, pEnd, element.text);
        if (scan != Scanned) return scan;
        if (pEnd - p < 2) return NeedMore;
        if (p[1] == '/') {
            scan = scanEndTag(p, pEnd, element.name);
            if (scan == Scanned) events.push_back({Event::End, element.name, 0, 0});
            return scan;
        }
        // A child: one the element may have.
        const char* pChild = p + 1;
        const char* pChildEnd = pChild;
        while (pChildEnd < pEnd && isNameChar(*pChildEnd)) ++pChildEnd;
        if (pChildEnd == pEnd) return NeedMore;
        bool allowed = false;
        for (const char* pAllowed : element.children)
            allowed = allowed || (pAllowed && std::strlen(pAllowed) == static_cast<size_t>(pChildEnd - pChild) &&
                                  std::memcmp(pAllowed, pChild, static_cast<size_t>(pChildEnd - pChild)) == 0);
        if (!allowed) return Unsure;
        scan = scanElement(p, pEnd, level + 1);
        if (scan != Scanned) return scan;
    }
}

// "<name attributes>" or "<name attributes/>" of a known element, its
// start told as an event.
XlsxRows::Scan XlsxRows::scanStartTag(const char*& p, const char* pEnd, const KnownElement*& pElement, bool& empty) {
    const char* q = p + 1;
    const char* pNameStart = q;
    if (q == pEnd) return NeedMore;
    if (!isNameStart(*q)) return Unsure;
    while (q < pEnd && isNameChar(*q)) ++q;
    if (q == pEnd) return NeedMore;
    pElement = knownByName(pNameStart, static_cast<size_t>(q - pNameStart));
    if (pElement == nullptr) return Unsure;
    size_t first = attributes.size();
    for (;;) {
        bool spaced = skipSpace(q, pEnd);
        if (q == pEnd) return NeedMore;
        if (*q == '>') {
            ++q;
            empty = false;
            break;
        }
        if (*q == '/') {
            if (q + 1 == pEnd) return NeedMore;
            if (q[1] != '>') return Unsure;
            q += 2;
            empty = true;
            break;
        }
        if (!spaced || !isNameStart(*q)) return Unsure;
        const char* pAttribute = q;
        while (q < pEnd && isNameChar(*q)) ++q;
        if (q == pEnd) return NeedMore;
        size_t nameAt = scratch.size(), nameLength = static_cast<size_t>(q - pAttribute);
        for (size_t i = first; i < attributes.size(); i += 2) {
            const char* pSeen = scratch.c_str() + attributes[i];
            if (std::strlen(pSeen) == nameLength && std::memcmp(pSeen, pAttribute, nameLength) == 0)
                return Unsure; // an attribute given twice
        }
        scratch.append(pAttribute, nameLength);
        scratch += '\0';
        skipSpace(q, pEnd);
        if (q == pEnd) return NeedMore;
        if (*q++ != '=') return Unsure;
        skipSpace(q, pEnd);
        if (q == pEnd) return NeedMore;
        char quote = *q++;
        if (quote != '"' && quote != '\'') return Unsure;
        size_t valueAt = scratch.size();
        Scan scan = decode(q, pEnd, quote);
        if (scan != Scanned) return scan;
        ++q; // the closing quote
        scratch += '\0';
        attributes.push_back(nameAt);
        attributes.push_back(valueAt);
    }
    events.push_back({Event::Start, pElement->name, first, attributes.size() - first});
    p = q;
    return Scanned;
}

// "</name>", whitespace allowed before the ">".
XlsxRows::Scan XlsxRows::scanEndTag(const char*& p, const char* pEnd, const char* pName) {
    size_t length = std::strlen(pName);
    const char* q = p + 2;
    if (pEnd - q < static_cast<long>(length) + 1) return NeedMore;
    if (std::memcmp(q, pName, length) != 0 || isNameChar(q[length])) return Unsure;
    q += length;
    skipSpace(q, pEnd);
    if (q == pEnd) return NeedMore;
    if (*q != '>') return Unsure;
    p = q + 1;
    return Scanned;
}

// Text up to the next "<", told as an event when kept.
XlsxRows::Scan XlsxRows::scanText(const char*& p, const char* pEnd, bool keep) {
    size_t from = scratch.size();
    Scan scan = decode(p, pEnd, '<');
    if (scan != Scanned) return scan;
    if (keep && scratch.size() > from) {
        events.push_back({Event::Text, nullptr, from, scratch.size() - from});
    } else {
        scratch.resize(from);
    }
    return Scanned;
}

// Decodes text or an attribute value into scratch up to the byte stop
// (Scanned, at the stop), or to the end of the bytes or a reference or
// character they cut short (NeedMore).  Unsure for what expat refuses, or
// would give otherwise (a carriage return, which it turns into a line
// feed, and in a value a tab or line feed, which it turns into a space).
XlsxRows::Scan XlsxRows::decode(const char*& p, const char* pEnd, char stop) {
    bool inValue = stop != '<';
    while (p < pEnd && *p != stop) {
        const char* pRun = p;
        while (p < pEnd && isPlain(*p)) ++p;
        if (p != pRun) {
            scratch.append(pRun, static_cast<size_t>(p - pRun));
            continue;
        }
        char c = *p;
        if (c == '&') {
            long window = std::min<long>(pEnd - p, 12);
            const char* pSemicolon = static_cast<const char*>(std::memchr(p, ';', static_cast<size_t>(window)));
            if (pSemicolon == nullptr) return window < 12 ? NeedMore : Unsure;
            const char* pRef = p + 1;
            size_t length = static_cast<size_t>(pSemicolon - pRef);
            if (length > 1 && pRef[0] == '#') {
                bool hex = pRef[1] == 'x';
                uint32_t code = 0;
                size_t i = hex ? 2 : 1;
                if (i == length) return Unsure;
                for (; i < length; ++i) {
                    char d = pRef[i];
                    int digit = d >= '0' && d <= '9'                 ? d - '0'
                                : hex && d >= 'a' && d <= 'f'        ? d - 'a' + 10
                                : hex && d >= 'A' && d <= 'F'        ? d - 'A' + 10
                                                                     : -1;
                    if (digit < 0 || code > 0x10FFFF) return Unsure;
                    code = code * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
                }
                if (!isXmlChar(code)) return Unsure;
                appendUtf8(scratch, code);
            } else {
                const Entity* pFound = nullptr;
                for (const Entity& entity : predefinedEntities)
                    if (std::strlen(entity.name) == length && std::memcmp(entity.name, pRef, length) == 0)
                        pFound = &entity;
                if (pFound == nullptr) return Unsure;
                scratch += pFound->c;
            }
            p = pSemicolon + 1;
            continue;
        }
        if (c == '<' || c == '\r' || (inValue && (c == '\t' || c == '\n'))) return Unsure;
        if (!inValue && c == ']') {
            if (pEnd - p < 3) return NeedMore; // perhaps "]]>"
            if (p[1] == ']' && p[2] == '>') return Unsure;
        }
        int length = utf8Length(p, pEnd);
        if (length == 0) return Unsure;
        if (length < 0) return NeedMore;
        scratch.append(p, static_cast<size_t>(length));
        p += length;
    }
    return p < pEnd ? Scanned : NeedMore;
}

void XlsxRows::tell() {
    for (const Event& event : events) {
        switch (event.kind) {
        case Event::Start:
            pointers.clear();
            for (size_t i = 0; i < event.count; ++i) pointers.push_back(scratch.c_str() + attributes[event.from + i]);
            pointers.push_back(nullptr);
            handler.startElement(event.pName, pointers.data());
            break;
        case Event::End: handler.endElement(event.pName); break;
        case Event::Text: handler.characters(scratch.data() + event.from, event.count); break;
        }
    }
}
