// Parsing workbook parts (xmlstream.h) with expat, fed 64 KiB of inflated
// bytes at a time, the last chunk kept.  A pause is expat's suspension,
// taken up again by XML_ResumeParser; a document type declaration stops
// the parser for good at its first line, before any entity declaration is
// read.  A hand-off stops the parser for good too, the bytes of the chunk
// after the start tag (found by expat's byte index and count of the tag)
// going to readRaw before those still to be inflated; a part taken back is
// parsed by a fresh parser that is given the root element's start tag
// first, so that what follows reads as its content.
#include "xmlstream.h"

#include <expat.h>

#include <algorithm>
#include <cstring>

#include "messages.h"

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
    XmlStream& stream = *static_cast<XmlStream*>(pData);
    if (stream.root.empty()) stream.root = pName;
    stream.handler.startElement(localName(pName), ppAttributes);
}

void XmlStream::onEnd(void* pData, const char* pName) {
    static_cast<XmlStream*>(pData)->handler.endElement(localName(pName));
}

void XmlStream::onText(void* pData, const char* pText, int size) {
    static_cast<XmlStream*>(pData)->handler.characters(pText, static_cast<size_t>(size));
}

void XmlStream::onDeclaration(void* pData, const char*, const char* pEncoding, int) {
    if (pEncoding != nullptr && (std::strlen(pEncoding) != 5 || messagesAsciiCompare(pEncoding, "utf-8", 5) != 0))
        static_cast<XmlStream*>(pData)->notUtf8 = true;
}

void XmlStream::onDoctype(void* pData, const char*, const char*, const char*, int) {
    XmlStream& stream = *static_cast<XmlStream*>(pData);
    stream.doctype = true;
    XML_StopParser(stream.parser, XML_FALSE);
}

bool XmlStream::startParser() {
    if (parser != nullptr) XML_ParserFree(parser);
    parser = XML_ParserCreate(nullptr);
    if (parser == nullptr) {
        archive.fail(ZipDamaged, "there is not memory enough to read it");
        return false;
    }
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parser, onText);
    XML_SetXmlDeclHandler(parser, onDeclaration);
    XML_SetStartDoctypeDeclHandler(parser, onDoctype);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    suspended = handedOff = false;
    return true;
}

bool XmlStream::begin(const char* pPartName) {
    part = pPartName;
    root.clear();
    chunk.clear();
    chunkStart = rawAt = 0;
    finalFed = doctype = notUtf8 = takenBack = false;
    return archive.openMember(pPartName) && startParser();
}

void XmlStream::pause() { XML_StopParser(parser, XML_TRUE); }

bool XmlStream::handOff() {
    if (notUtf8 || takenBack || finalFed) return false;
    XML_Index index = XML_GetCurrentByteIndex(parser);
    int count = XML_GetCurrentByteCount(parser);
    if (index < 0 || count < 2) return false;
    size_t end = static_cast<size_t>(index) + static_cast<size_t>(count);
    // The tag's last two bytes must be in the chunk, to tell "/>" from ">".
    if (end < chunkStart + 2 || end > chunkStart + chunk.size() || chunk[end - chunkStart - 2] == '/') return false;
    rawAt = end - chunkStart;
    handedOff = true;
    XML_StopParser(parser, XML_FALSE);
    return true;
}

long XmlStream::readRaw(char* pBuffer, size_t size) {
    if (rawAt < chunk.size()) {
        size_t n = std::min(size, chunk.size() - rawAt);
        std::memcpy(pBuffer, chunk.data() + rawAt, n);
        rawAt += n;
        return static_cast<long>(n);
    }
    return archive.read(pBuffer, size);
}

bool XmlStream::takeBack(const char* pRest, size_t size) {
    if (!startParser()) return false;
    takenBack = true;
    chunk = "<" + root + ">";
    chunk.append(pRest, size);
    rawAt = chunk.size();
    pendingChunk = true;
    return true;
}

// What a status of expat means: paused by a handler, all bytes fed so far
// taken (XmlEnded once they were the last), handed off, or a problem.
XmlStream::Outcome XmlStream::settle(int status, bool& wantsMore) {
    wantsMore = false;
    suspended = status == XML_STATUS_SUSPENDED;
    if (suspended) return XmlPaused;
    if (status == XML_STATUS_ERROR) {
        if (handedOff) return XmlHandedOff;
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
    if (handedOff) return XmlHandedOff;
    bool wantsMore = !finalFed;
    Outcome outcome = XmlEnded;
    if (suspended) {
        outcome = settle(XML_ResumeParser(parser), wantsMore);
    } else if (pendingChunk) {
        pendingChunk = false;
        outcome = settle(XML_Parse(parser, chunk.data(), static_cast<int>(chunk.size()), XML_FALSE), wantsMore);
    }
    while (wantsMore) {
        chunkStart += chunk.size();
        chunk.resize(feedSize);
        long got = archive.read(&chunk[0], feedSize);
        if (got < 0) return XmlFailed;
        chunk.resize(static_cast<size_t>(got));
        if (chunkStart == 0 && got >= 2 && (chunk.compare(0, 2, "\xFF\xFE") == 0 || chunk.compare(0, 2, "\xFE\xFF") == 0))
            notUtf8 = true;
        finalFed = got == 0;
        outcome = settle(XML_Parse(parser, chunk.data(), static_cast<int>(got), finalFed), wantsMore);
    }
    return outcome;
}
