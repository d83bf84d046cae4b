// The sheets of an OpenDocument spreadsheet (.ods), for SheetReader.
//
// The manifest (META-INF/manifest.xml) says whether the parts are
// encrypted (an encryption-data element), which ends the reading at once.
// The sheets are the tables of content.xml, in order, streamed: the tables
// before the chosen one are parsed over, and the chosen one's rows
// (table-row, also inside header rows, row groups and rows elements) and
// cells (table-cell and the covered-table-cell of a merged range) are read
// with their repeats (number-rows-repeated, number-columns-repeated) as
// counts, never copies.  A cell's value comes from its attributes by its
// value type: office:value for a number, a currency or a percentage, the
// day of office:date-value for a date, office:time-value for a time,
// office:boolean-value for a truth value, office:string-value where a
// string has one; otherwise it is the cell's text, its paragraphs (text:p)
// one to a line, text:s standing for its count of spaces, text:tab for a
// tab and text:line-break for a line break.  Annotations are no part of
// the text, and a table inside a cell is no part of the sheet.
#include <cstring>
#include <string>
#include <vector>

#include "sheetparser.h"

namespace {

constexpr uint64_t repeatLimit = uint64_t{1} << 32; // more rows or columns than a sheet has

// The manifest: whether any part is encrypted.
class ManifestPart : public XmlHandler {
public:
    bool encrypted = false;
    void startElement(const char* pName, const char**) override {
        if (std::strcmp(pName, "encryption-data") == 0) encrypted = true;
    }
    void endElement(const char*) override {}
};

// What a cell's value is read from, by its office:value-type: the
// attribute of attributeOf in startCell, or else the cell's text.
enum ValueFrom { FromText = 0, FromValue = 1, FromDate = 2, FromTime = 3, FromBoolean = 4 };

struct ValueType {
    const char* name;
    ValueFrom from;
};
const ValueType valueTypes[] = {
    {"float", FromValue},      // office:value
    {"percentage", FromValue}, // office:value, 0.05 for 5%
    {"currency", FromValue},   // office:value, office:currency beside it
    {"date", FromDate},        // office:date-value, "2020-12-25" or "2020-12-25T10:30:00", the day read as 12/25/2020
    {"time", FromTime},        // office:time-value, "PT10H30M00S"
    {"boolean", FromBoolean},  // office:boolean-value, "true" or "false"
    {"string", FromText},      // office:string-value, or the text
};

class OdsParser : public SheetParser {
public:
    explicit OdsParser(ZipArchive& archive) : SheetParser(archive) {}
    SheetFound_t openSheet(const char* pChosen, std::string& name, std::vector<std::string>& names) override;
    void startElement(const char* pName, const char** ppAttributes) override;
    void endElement(const char* pName) override;
    void characters(const char* pText, size_t size) override;

private:
    void startCell(const char** ppAttributes);
    void addText(const char* pText, size_t size);

    // While the sheet is looked for.
    const char* pChosen = nullptr;
    std::vector<std::string>* pNames = nullptr;
    bool looking = true;   // the chosen sheet has not begun yet
    bool firstOnly = true; // no name chosen: the first sheet is the one

    int tables = 0;         // tables open (a table in a cell inside the sheet makes 2)
    bool inSheet = false;   // in the chosen table
    bool inRow = false;
    bool inCell = false;
    int paragraphs = 0;     // paragraphs of the cell begun
    int paragraphDepth = 0; // text:p open in the cell
    int annotation = 0;     // office:annotation open in the cell
    long nextRowNumber = 1;
    uint64_t rowRepeats = 1, cellRepeats = 1, column = 0;
    bool fromAttribute = false; // the value is set from an attribute
    std::string value;          // of the cell under way, cut at recordFieldLimit
};

SheetFound_t OdsParser::openSheet(const char* pChosenName, std::string& name, std::vector<std::string>& names) {
    ManifestPart manifest;
    if (!parsePart("META-INF/manifest.xml", manifest, true)) return SheetFailed;
    if (manifest.encrypted) {
        archive.fail(ZipEncrypted, "the workbook is encrypted with a password; save it without one");
        return SheetFailed;
    }
    pChosen = pChosenName;
    pNames = &names;
    firstOnly = pChosenName == nullptr || *pChosenName == '\0';
    if (!stream.begin("content.xml")) return SheetFailed;
    // Parsed up to the start of the chosen table, where it pauses.
    XmlStream::Outcome outcome;
    while ((outcome = stream.run()) == XmlStream::XmlPaused && looking) {}
    if (outcome == XmlStream::XmlFailed) return SheetFailed;
    if (looking) return SheetNotFound;
    name = names.back();
    return SheetFound;
}

void OdsParser::startElement(const char* pName, const char** ppAttributes) {
    if (std::strcmp(pName, "table") == 0) {
        ++tables;
        if (tables != 1 || !looking) return;
        const char* pTableName = xmlAttribute(ppAttributes, "name");
        pNames->push_back(pTableName ? pTableName : "");
        std::vector<std::string> one{pNames->back()};
        if (firstOnly || sheetPick(one, pChosen) == 0) {
            looking = false;
            inSheet = true;
            stream.pause();
        }
        return;
    }
    if (!inSheet || tables != 1) return;
    if (inCell) {
        if (annotation > 0 || std::strcmp(pName, "annotation") == 0) {
            ++annotation;
        } else if (std::strcmp(pName, "p") == 0 || std::strcmp(pName, "h") == 0) {
            if (paragraphs++ > 0) addText("\n", 1);
            ++paragraphDepth;
        } else if (paragraphDepth > 0 && std::strcmp(pName, "s") == 0) {
            uint64_t spaces = sheetCount(xmlAttribute(ppAttributes, "c"), 1, recordFieldLimit);
            if (!fromAttribute && value.size() < recordFieldLimit)
                value.append(std::min<size_t>(spaces, recordFieldLimit - value.size()), ' ');
        } else if (paragraphDepth > 0 && std::strcmp(pName, "tab") == 0) {
            addText("\t", 1);
        } else if (paragraphDepth > 0 && std::strcmp(pName, "line-break") == 0) {
            addText("\n", 1);
        }
        return;
    }
    if (std::strcmp(pName, "table-row") == 0) {
        inRow = true;
        row.clear();
        column = 0;
        rowRepeats = sheetCount(xmlAttribute(ppAttributes, "number-rows-repeated"), 1, repeatLimit);
    } else if (inRow && (std::strcmp(pName, "table-cell") == 0 || std::strcmp(pName, "covered-table-cell") == 0)) {
        startCell(ppAttributes);
    }
}

void OdsParser::startCell(const char** ppAttributes) {
    inCell = true;
    paragraphs = paragraphDepth = annotation = 0;
    value.clear();
    fromAttribute = false;
    cellRepeats = sheetCount(xmlAttribute(ppAttributes, "number-columns-repeated"), 1, repeatLimit);
    const char* pType = xmlAttribute(ppAttributes, "value-type");
    ValueFrom from = FromText;
    for (const ValueType& type : valueTypes)
        if (pType && std::strcmp(type.name, pType) == 0) from = type.from;
    static const char* const attributeOf[] = {"string-value", "value", "date-value", "time-value", "boolean-value"};
    const char* pValue = xmlAttribute(ppAttributes, attributeOf[from]);
    if (pValue == nullptr) return; // the cell's text is its value
    fromAttribute = true;
    size_t size = std::min(std::strlen(pValue), recordFieldLimit);
    char number[sheetNumberSize], date[sheetDateSize];
    switch (from) {
    case FromValue:
        if (sheetNumberText(pValue, size, number)) pValue = number;
        break;
    case FromDate: // the day, without its time
        if (sheetIsoDate(pValue, size, date)) {
            pValue = date;
        } else if (const char* pTime = std::strchr(pValue, 'T')) {
            size = static_cast<size_t>(pTime - pValue);
        }
        break;
    case FromBoolean: pValue = std::strcmp(pValue, "true") == 0 ? "TRUE" : "FALSE"; break;
    case FromTime:
    case FromText:
    default: break;
    }
    value.assign(pValue, pValue == number || pValue == date || from == FromBoolean ? std::strlen(pValue) : size);
}

void OdsParser::addText(const char* pText, size_t size) {
    if (fromAttribute || value.size() >= recordFieldLimit) return;
    value.append(pText, std::min(size, recordFieldLimit - value.size()));
}

void OdsParser::characters(const char* pText, size_t size) {
    if (inCell && paragraphDepth > 0 && annotation == 0) addText(pText, size);
}

void OdsParser::endElement(const char* pName) {
    if (std::strcmp(pName, "table") == 0) {
        --tables;
        if (tables == 0 && inSheet) {
            inSheet = false;
            sheetDone();
        }
        return;
    }
    if (!inSheet || tables != 1) return;
    if (inCell && annotation > 0) {
        --annotation;
        return;
    }
    if (std::strcmp(pName, "table-cell") == 0 || std::strcmp(pName, "covered-table-cell") == 0) {
        if (!inCell) return;
        inCell = false;
        column = row.addCell(column, cellRepeats, value.data(), value.size());
    } else if (inCell && (std::strcmp(pName, "p") == 0 || std::strcmp(pName, "h") == 0)) {
        if (paragraphDepth > 0) --paragraphDepth;
    } else if (std::strcmp(pName, "table-row") == 0 && inRow) {
        inRow = false;
        rowNumber = nextRowNumber;
        repeats = rowRepeats;
        nextRowNumber = static_cast<long>(std::min<uint64_t>(static_cast<uint64_t>(nextRowNumber) + rowRepeats,
                                                             static_cast<uint64_t>(sheetRowLimit) + 1));
        if (!row.empty()) rowDone();
    }
}

} // namespace

std::unique_ptr<SheetParser> sheetOdsParser(ZipArchive& archive) {
    return std::unique_ptr<SheetParser>(new OdsParser(archive));
}
