// The XML parts of a workbook, parsed as they are inflated from its
// archive, with the element names and attribute names as their local
// part (what follows the prefix: "table:table-row" is "table-row").
//
// No workbook part declares a document type, so a part that does is
// refused before anything in it is taken: no entity is ever declared,
// expanded or fetched.  A part that is not well-formed XML is refused at
// the line where expat stops.  Either is told as a problem of the archive
// (ZipArchive::fail), with the part's name and the reason.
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
        XmlPaused = 0, // a handler paused the parsing: run() goes on from there
        XmlEnded = 1,  // the part has been parsed to its end
        XmlFailed = 2, // the archive has the problem
    };

    XmlStream(ZipArchive& archive, XmlHandler& handler) : archive(archive), handler(handler) {}
    ~XmlStream();
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;

    // Starts on the archive's member pPart, with a fresh parser; false when
    // it cannot be opened (the archive has the problem).
    bool begin(const char* pPart);
    // Parses on until a handler pauses, the part ends or a problem ends it.
    Outcome run();
    // From a handler: run() returns XmlPaused once the handler returns.
    void pause();

private:
    static void onStart(void* pData, const char* pName, const char** ppAttributes);
    static void onEnd(void* pData, const char* pName);
    static void onText(void* pData, const char* pText, int size);
    static void onDoctype(void* pData, const char*, const char*, const char*, int);
    Outcome settle(int status, bool& wantsMore);

    ZipArchive& archive;
    XmlHandler& handler;
    XML_Parser parser = nullptr;
    std::string part; // its name, for the reasons
    bool finalFed = false;  // the part's last bytes have been given to the parser
    bool suspended = false; // paused by a handler
    bool doctype = false;   // the part declares a document type: refused
};

#endif
