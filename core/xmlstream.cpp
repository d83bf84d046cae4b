// Parsing workbook parts (xmlstream.h) with expat, fed 64 KiB of inflated
// bytes at a time through its own buffer.  A pause is expat's suspension,
// taken up again by XML_ResumeParser; a document type declaration stops
// the parser for good at its first line, before any entity declaration is
// read.
#include "xmlstream.h"

#include <expat.h>

#include <cstring>

namespace {

constexpr int feedSize = 64 * 1024;

// The local part of a qualified name.
const char* localName(const char* pName) {
    const char* pColon = std::strchr(pName, ':');
    return pColon ? pColon + 1 : pName;
}

} // namespace

const char* xmlAttribute(const char** ppAttributes, const char* pName) {
    for (const char** pp = ppAttributes; pp[0] != nullptr; pp += 2)
        if (std::strcmp(localName(pp[0]), pName) == 0) return pp[1];
    return nullptr;
}

XmlStream::~XmlStream() {
    if (parser != nullptr) XML_ParserFree(parser);
}

void XmlStream::onStart(void* pData, const char* pName, const char** ppAttributes) {
    static_cast<XmlStream*>(pData)->handler.startElement(localName(pName), ppAttributes);
}

void XmlStream::onEnd(void* pData, const char* pName) {
    static_cast<XmlStream*>(pData)->handler.endElement(localName(pName));
}

void XmlStream::onText(void* pData, const char* pText, int size) {
    static_cast<XmlStream*>(pData)->handler.characters(pText, static_cast<size_t>(size));
}

void XmlStream::onDoctype(void* pData, const char*, const char*, const char*, int) {
    XmlStream& stream = *static_cast<XmlStream*>(pData);
    stream.doctype = true;
    XML_StopParser(stream.parser, XML_FALSE);
}

bool XmlStream::begin(const char* pPartName) {
    if (parser != nullptr) XML_ParserFree(parser);
    parser = nullptr;
    part = pPartName;
    finalFed = false;
    suspended = false;
    doctype = false;
    if (!archive.openMember(pPartName)) return false;
    parser = XML_ParserCreate(nullptr);
    if (parser == nullptr) {
        archive.fail(ZipDamaged, "there is not memory enough to read it");
        return false;
    }
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parser, onText);
    XML_SetStartDoctypeDeclHandler(parser, onDoctype);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    return true;
}

void XmlStream::pause() { XML_StopParser(parser, XML_TRUE); }

// What a status of expat means: paused by a handler, all bytes fed so far
// taken (XmlEnded once they were the last), or a problem.
XmlStream::Outcome XmlStream::settle(int status, bool& wantsMore) {
    wantsMore = false;
    suspended = status == XML_STATUS_SUSPENDED;
    if (suspended) return XmlPaused;
    if (status == XML_STATUS_ERROR) {
        if (archive.problem() != ZipFine) return XmlFailed; // the inflation failed under it
        if (doctype) {
            archive.fail(ZipDamaged, "its part " + part +
                                         " declares a document type, which no workbook part does; it is not read");
        } else {
            archive.fail(ZipDamaged, "its part " + part + " is not well-formed XML (line " +
                                         std::to_string(XML_GetCurrentLineNumber(parser)) + ": " +
                                         XML_ErrorString(XML_GetErrorCode(parser)) + ")");
        }
        return XmlFailed;
    }
    wantsMore = !finalFed;
    return XmlEnded;
}

XmlStream::Outcome XmlStream::run() {
    if (parser == nullptr || archive.problem() != ZipFine) return XmlFailed;
    bool wantsMore = !finalFed;
    Outcome outcome = XmlEnded;
    if (suspended) outcome = settle(XML_ResumeParser(parser), wantsMore);
    while (wantsMore) {
        void* pBuffer = XML_GetBuffer(parser, feedSize);
        if (pBuffer == nullptr) {
            archive.fail(ZipDamaged, "there is not memory enough to read it");
            return XmlFailed;
        }
        long got = archive.read(static_cast<char*>(pBuffer), feedSize);
        if (got < 0) return XmlFailed;
        finalFed = got == 0;
        outcome = settle(XML_ParseBuffer(parser, static_cast<int>(got), finalFed), wantsMore);
    }
    return outcome;
}
