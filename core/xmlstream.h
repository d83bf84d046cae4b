// The XML parts of a workbook, parsed as they are inflated from its
// archive, with the element names and attribute names as their local
// part (what follows the prefix: "table:table-row" is "table-row").
//
// No workbook part declares a document type, so a part that does is
// refused before anything in it is taken: no entity is ever declared,
// expanded or fetched.  A part that is not well-formed XML is refused at
// the line where expat stops.  Either is told as a problem of the archive
// (ZipArchive::fail), with the part's name and the reason.
//
// A reader that knows a stretch of a part better than a general parser
// (the rows of a worksheet) may take the bytes after a start tag over
// (handOff), read them raw (readRaw) and give the part back after that
// stretch (takeBack), for the rest to be parsed as the content of the root
// element; or give up and read the part again from its start (restart).
#ifndef QUINDLE_CORE_XMLSTREAM_H
#define QUINDLE_CORE_XMLSTREAM_H

#include <cstddef>
#include <string>

#include "ziparchive.h"

typedef struct XML_ParserStruct* XML_Parser;

// What a part's elements and text are told to.
class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    // attributes: name, value, name, value, ..., null.
    virtual void startElement(const char* pName, const char** ppAttributes) = 0;
    virtual void endElement(const char* pName) = 0;
    // A piece of character data (an element's text may come in several).
    virtual void characters(const char*, size_t) {}
};

// The value of the attribute whose local name is pName; null when absent.
const char* xmlAttribute(const char** ppAttributes, const char* pName);

class XmlStream {
public:
    enum Outcome {
        XmlPaused = 0,    // a handler paused the parsing: run() goes on from there
        XmlEnded = 1,     // the part has been parsed to its end
        XmlFailed = 2,    // the archive has the problem
        XmlHandedOff = 3, // a handler took the bytes after its start tag over
    };

    XmlStream(ZipArchive& archive, XmlHandler& handler) : archive(archive), handler(handler) {}
    ~XmlStream();
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;

    // Starts on the archive's member pPart, with a fresh parser; false when
    // it cannot be opened (the archive has the problem).
    bool begin(const char* pPart);
    // Parses on until a handler pauses or hands off, the part ends or a
    // problem ends it.
    Outcome run();
    // From a handler: run() returns XmlPaused once the handler returns.
    void pause();

    // From a handler of a start tag that is not empty (it does not end in
    // "/>"), in a part in UTF-8: the bytes after the tag are the caller's
    // to read with readRaw, and run() returns XmlHandedOff.  False, with
    // nothing changed, where that cannot be.
    bool handOff();
    // After a hand-off: up to size bytes of the part from where the reading
    // stands into pBuffer; 0 at its end, -1 with the archive's problem set.
    long readRaw(char* pBuffer, size_t size);
    // After a hand-off: the size bytes at pRest and those readRaw has not
    // given yet are parsed, from run() on, as the rest of the content of the
    // part's root element.
    bool takeBack(const char* pRest, size_t size);
    // Starts on the same part again from its beginning.
    bool restart() { return begin(part.c_str()); }

private:
    static void onStart(void* pData, const char* pName, const char** ppAttributes);
    static void onEnd(void* pData, const char* pName);
    static void onText(void* pData, const char* pText, int size);
    static void onDeclaration(void* pData, const char*, const char* pEncoding, int);
    static void onDoctype(void* pData, const char*, const char*, const char*, int);
    bool startParser();
    Outcome settle(int status, bool& wantsMore);

    ZipArchive& archive;
    XmlHandler& handler;
    XML_Parser parser = nullptr;
    std::string part;       // its name, for the reasons
    std::string root;       // the root element's name as written
    std::string chunk;      // the bytes last given to the parser
    size_t chunkStart = 0;  // offset in the part of chunk's first byte
    size_t rawAt = 0;       // after a hand-off: chunk's first byte that readRaw has not given
    bool finalFed = false;  // the part's last bytes have been given to the parser
    bool suspended = false; // paused by a handler
    bool doctype = false;   // the part declares a document type: refused
    bool notUtf8 = false;   // the part declares or marks another encoding
    bool handedOff = false;
    bool takenBack = false;    // the part was taken back after a hand-off
    bool pendingChunk = false; // chunk is to be parsed before more is read
};

#endif
