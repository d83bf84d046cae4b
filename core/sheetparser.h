// The reading classes' own plumbing for spreadsheets: what SheetReader
// asks of a format's parser (xlsxsheet.cpp, odssheet.cpp).  For them and
// their tests only.
#ifndef QUINDLE_CORE_SHEETPARSER_H
#define QUINDLE_CORE_SHEETPARSER_H

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sheetcells.h"
#include "sheetreader.h"
#include "xmlstream.h"
#include "ziparchive.h"

enum SheetFound_t : unsigned {
    SheetFound = 0,    // the sheet's rows are next
    SheetNotFound = 1, // the workbook has no sheet of the name chosen
    SheetFailed = 2,   // the archive has the problem
};

class SheetParser : public XmlHandler {
public:
    explicit SheetParser(ZipArchive& archive) : archive(archive), stream(archive, *this) {}

    // Reads the workbook's own parts and starts on the sheet named pChosen
    // (as written, or else in any letter case; the first sheet for null),
    // its name in name; the names of all its sheets in names.
    virtual SheetFound_t openSheet(const char* pChosen, std::string& name, std::vector<std::string>& names) = 0;

    // Parses on to the end of the next row with text: true with row,
    // rowNumber and repeats (the rows it stands for, from rowNumber on) set;
    // false at the end of the sheet or when the archive has a problem.
    virtual bool nextRow();

    SheetRow row;
    long rowNumber = 0;
    uint64_t repeats = 1;

protected:
    // From a handler: the row in row is done, and nextRow returns it.
    void rowDone() {
        rowReady = true;
        if (!quick) stream.pause();
    }
    // From a handler: the sheet has ended.
    void sheetDone() {
        sheetEnded = true;
        stream.pause();
    }
    // Parses the whole part pPart with handler; false when it failed (a
    // missing part too, unless optional).
    bool parsePart(const char* pPart, XmlHandler& handler, bool optional = false);

    ZipArchive& archive;
    XmlStream stream;
    bool rowReady = false;
    bool sheetEnded = false;
    bool quick = false; // the rows come from a quick path, not the stream's parser
};

// Which of names (the names of a workbook's sheets, in order) pChosen
// chooses: as written, or else in any letter case; the first for null or
// "".  -1 when none does.
long sheetPick(const std::vector<std::string>& names, const char* pChosen);

// A decimal attribute value as a count of at least 1 (a repeat, a row
// number, an index), at most limit; fallback when it is absent (null) or
// no such number.  The value is size bytes at pValue, or NUL-terminated.
uint64_t sheetCount(const char* pValue, size_t size, uint64_t fallback, uint64_t limit);
inline uint64_t sheetCount(const char* pValue, uint64_t fallback, uint64_t limit) {
    return sheetCount(pValue, pValue ? std::strlen(pValue) : 0, fallback, limit);
}

std::unique_ptr<SheetParser> sheetXlsxParser(ZipArchive& archive);
std::unique_ptr<SheetParser> sheetOdsParser(ZipArchive& archive);

#endif
