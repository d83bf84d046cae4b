// The reading classes' own plumbing: the quick path for the rows of an
// .xlsx worksheet, for xlsxsheet.cpp and its tests only.
//
// XlsxRows reads the rows of a worksheet's sheetData, from the bytes after
// its start tag, without a general XML parser, for the shapes that writers
// of workbooks give them: row elements of c elements holding v, f and is
// (of t) elements, their attributes in double or single quotes, text with
// the predefined entities and character references, in UTF-8.  Each row it
// reads whole and checks before it tells the handler of it, with the very
// events expat would give (start and end of each element, the text of v, f
// and t), so that what is read is the same either way.  At anything else
// (a comment, another element, a carriage return in a text, a name with a
// prefix, bytes that are no well-formed XML) it is unsure, having told
// nothing of that row: the caller then reads the part again with expat.
// A plain row (the shape nearly every row has) goes, with a sink, straight
// to the sink's row and cell steps instead of as one event per element.
#ifndef QUINDLE_CORE_XLSXROWS_H
#define QUINDLE_CORE_XLSXROWS_H

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "xmlstream.h"

// An element the quick path knows, the children it may have and whether
// its text is told (only v, f and t hold text that matters).
struct KnownElement {
    const char* name;
    const char* children[3];
    bool text;
};

// What takes a plain row straight, without its events: the calls stand
// for the events of the row's start tag, of each cell with the v element
// it has or not, and of the row's end tag.  Values come as bytes and a
// count; a missing attribute as null.
class XlsxRowSink {
public:
    virtual ~XlsxRowSink() = default;
    virtual void sinkRow(const char* pR, size_t rSize) = 0;
    virtual void sinkCell(const char* pR, size_t rSize, const char* pT, size_t tSize, const char* pS, size_t sSize,
                          const char* pValue, size_t valueSize, bool hasValue) = 0;
    virtual void sinkRowEnd() = 0;
};

class XlsxRows {
public:
    enum Step {
        RowRead = 0,    // a row has been told to the handler
        RowsEnded = 1,  // the end tag of sheetData has been read and told
        RowsUnsure = 2, // nothing told: the part is to be read with expat
        RowsFailed = 3, // the archive has a problem
    };

    // With a sink, a plain row (attributes in double quotes, cells of one
    // v element or none, values of printable ASCII without references) goes
    // to the sink; every other row as events to the handler.
    XlsxRows(XmlStream& stream, XmlHandler& handler, XlsxRowSink* pSink = nullptr)
        : stream(stream), handler(handler), pSink(pSink) {}
    // Starts after the start tag of sheetData, which the stream handed off.
    void begin();
    // Reads the next row, or the end of sheetData (after which the bytes
    // that follow it have been given back to the stream).
    Step next();

    // Bytes a row may take before the quick path gives up on it.
    static constexpr size_t rowLimit = 1024 * 1024;

private:
    enum Scan { Scanned, NeedMore, Unsure, Ended };
    struct Event {
        enum Kind { Start, End, Text } kind;
        const char* pName;      // a literal of the known elements
        size_t from, count;     // Start: attributes in names/values; Text: bytes of scratch
    };

    struct Attribute {
        const char* pName;
        size_t nameSize;
        const char* pValue;
        size_t valueSize;
    };
    struct Value { // of a plain row's attribute or v element: null when absent
        const char* p;
        size_t size;
    };
    struct PlainCell {
        Value attributes[3]; // r, t and s
        Value value;
    };

    static bool sameName(const Attribute& a, const Attribute& b) {
        return a.nameSize == b.nameSize && a.nameSize != 0 && a.pName[0] == b.pName[0] &&
               (a.nameSize == 1 || std::memcmp(a.pName + 1, b.pName + 1, a.nameSize - 1) == 0);
    }
    Scan plainRow(const char*& p, const char* pEnd);
    Scan plainAttributes(const char*& p, const char* pEnd, Value wanted[3], size_t wantedCount, bool& empty);
    void tellPlain();
    Scan scanRow(const char*& p, const char* pEnd);
    Scan scanElement(const char*& p, const char* pEnd, int level);
    Scan scanStartTag(const char*& p, const char* pEnd, const KnownElement*& pElement, bool& empty);
    Scan scanEndTag(const char*& p, const char* pEnd, const char* pName);
    Scan scanText(const char*& p, const char* pEnd, bool keep);
    Scan decode(const char*& p, const char* pEnd, char stop);
    void tell();

    XmlStream& stream;
    XmlHandler& handler;
    XlsxRowSink* pSink;
    Value plainRowNumber{};
    std::vector<PlainCell> plainCells;
    // Read and not yet scanned from at: filled bytes, a NUL after them, in
    // room (capacity bytes) for a row cut short and a chunk read after it.
    static constexpr size_t chunkSize = 64 * 1024;
    std::unique_ptr<char[]> bytes;
    size_t capacity = 0;
    size_t filled = 0;
    size_t at = 0;
    bool atEnd = false;
    std::vector<Event> events;
    std::string scratch;              // decoded texts, names and values, each NUL-terminated
    std::vector<size_t> attributes;   // offsets in scratch: name, value, name, value, ...
    std::vector<const char*> pointers; // the attributes of one start tag, as the handler takes them
};

#endif
