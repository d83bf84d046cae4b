// The sheets of an Office Open XML workbook (.xlsx), for SheetReader.
//
// The package's relationships (_rels/.rels) lead to the workbook part
// (xl/workbook.xml where they say nothing), whose relationships lead to
// its worksheets, its shared strings and its styles.  The workbook part
// gives the date system (workbookPr date1904) and the sheets in order,
// each with the relationship of its part; sheets that are charts are no
// sheets to read.  The styles give, for each cell format (cellXfs), whether
// its number format shows a date.  The shared strings are held in one pool,
// each cut at recordFieldLimit bytes (past what any record keeps); the
// worksheet itself is streamed: its rows (sheetData/row, numbered by their
// r attribute, or one after the previous) and their cells (c, placed by
// their r attribute, or one after the previous), whose value is the text
// of v by the cell's type t (s: a shared string's index, inlineStr: the
// text of is, b: 0 or 1, str and e: text, d: a date as text, n or none: a
// number) or the text of is.  Phonetic runs (rPh) are no part of a text.
// The rows of sheetData are read by the quick path of xlsxrows.h where it
// is sure of them, through the same row and cell steps as expat's events,
// and the part is read again with expat, past the rows handed over, where
// it is not.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "readahead.h"
#include "sheetparser.h"
#include "xlsxrows.h"

namespace {

// A relationship of a part: its id, the part it leads to (as written) and
// its type (a URI whose last segment says the kind).
struct Relationship {
    std::string id, target, type;
};

// Whether a relationship's type ends with the segment pKind ("/worksheet").
bool isKind(const Relationship& relation, const char* pKind) {
    size_t length = std::strlen(pKind);
    return relation.type.size() >= length && relation.type.compare(relation.type.size() - length, length, pKind) == 0;
}

// The folder of a part's name ("xl" for "xl/workbook.xml", "" at the top).
std::string folderOf(const std::string& part) {
    size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash);
}

// The part that target names from a part in folder: from the top of the
// package when it starts with "/", else from the folder, ".." taking a
// folder off.
std::string resolve(const std::string& folder, const std::string& target) {
    std::string path = !target.empty() && target[0] == '/' ? target.substr(1) : (folder.empty() ? target : folder + "/" + target);
    std::vector<std::string> kept;
    size_t from = 0;
    while (from <= path.size()) {
        size_t slash = path.find('/', from);
        if (slash == std::string::npos) slash = path.size();
        std::string segment = path.substr(from, slash - from);
        if (segment == "..") {
            if (!kept.empty()) kept.pop_back();
        } else if (!segment.empty() && segment != ".") {
            kept.push_back(segment);
        }
        from = slash + 1;
    }
    std::string joined;
    for (const std::string& segment : kept) joined += (joined.empty() ? "" : "/") + segment;
    return joined;
}

// The relationships part of a part: "xl/_rels/workbook.xml.rels" for
// "xl/workbook.xml".
std::string relationshipsOf(const std::string& part) {
    std::string folder = folderOf(part);
    std::string file = folder.empty() ? part : part.substr(folder.size() + 1);
    return (folder.empty() ? "" : folder + "/") + "_rels/" + file + ".rels";
}

class RelationshipsPart : public XmlHandler {
public:
    std::vector<Relationship> relations;
    const Relationship* find(const std::string& id) const {
        for (const Relationship& relation : relations)
            if (relation.id == id) return &relation;
        return nullptr;
    }
    const Relationship* firstOf(const char* pKind) const {
        for (const Relationship& relation : relations)
            if (isKind(relation, pKind)) return &relation;
        return nullptr;
    }
    void startElement(const char* pName, const char** ppAttributes) override {
        if (std::strcmp(pName, "Relationship") != 0) return;
        const char* pId = xmlAttribute(ppAttributes, "Id");
        const char* pTarget = xmlAttribute(ppAttributes, "Target");
        const char* pType = xmlAttribute(ppAttributes, "Type");
        if (pId && pTarget && pType) relations.push_back({pId, pTarget, pType});
    }
    void endElement(const char*) override {}
};

// The workbook part: its date system and its sheets, in order.
class WorkbookPart : public XmlHandler {
public:
    struct Sheet {
        std::string name, relation;
    };
    bool date1904 = false;
    std::vector<Sheet> sheets;
    void startElement(const char* pName, const char** ppAttributes) override {
        if (std::strcmp(pName, "workbookPr") == 0) {
            const char* pValue = xmlAttribute(ppAttributes, "date1904");
            date1904 = pValue && (std::strcmp(pValue, "1") == 0 || std::strcmp(pValue, "true") == 0);
        } else if (std::strcmp(pName, "sheet") == 0) {
            const char* pSheetName = xmlAttribute(ppAttributes, "name");
            const char* pRelation = xmlAttribute(ppAttributes, "id");
            if (pSheetName && pRelation) sheets.push_back({pSheetName, pRelation});
        }
    }
    void endElement(const char*) override {}
};

// The styles part: which cell formats show a date.
class StylesPart : public XmlHandler {
public:
    std::vector<bool> dateFormat; // by cell format (the s attribute of a cell)
    void startElement(const char* pName, const char** ppAttributes) override {
        if (std::strcmp(pName, "numFmt") == 0) {
            const char* pId = xmlAttribute(ppAttributes, "numFmtId");
            const char* pCode = xmlAttribute(ppAttributes, "formatCode");
            if (pId && pCode) customDates[static_cast<long>(sheetCount(pId, 0, 1 << 20))] = sheetFormatIsDate(pCode);
        } else if (std::strcmp(pName, "cellXfs") == 0) {
            inCellFormats = true;
        } else if (inCellFormats && std::strcmp(pName, "xf") == 0 && formatIds.size() < formatLimit) {
            formatIds.push_back(static_cast<long>(sheetCount(xmlAttribute(ppAttributes, "numFmtId"), 0, 1 << 20)));
        }
    }
    void endElement(const char* pName) override {
        if (std::strcmp(pName, "cellXfs") == 0) inCellFormats = false;
    }
    // Once the part is read: the cell formats' dates.
    void settle() {
        for (long id : formatIds) {
            auto custom = customDates.find(id);
            dateFormat.push_back(custom != customDates.end() ? custom->second : sheetBuiltinFormatIsDate(id));
        }
    }

private:
    static constexpr size_t formatLimit = 1 << 20; // more cell formats than any workbook has
    std::map<long, bool> customDates;
    std::vector<long> formatIds;
    bool inCellFormats = false;
};

// The shared strings part: every string in one pool.
class SharedStringsPart : public XmlHandler {
public:
    static constexpr size_t countLimit = size_t{1} << 24; // more strings than a sheet has cells of text
    std::string pool;
    std::vector<size_t> starts{0}; // string i is pool[starts[i], starts[i + 1])
    bool tooMany = false;

    void startElement(const char* pName, const char**) override {
        if (std::strcmp(pName, "si") == 0) {
            inString = true;
            length = 0;
        } else if (std::strcmp(pName, "rPh") == 0) {
            ++phonetic;
        } else if (inString && phonetic == 0 && std::strcmp(pName, "t") == 0) {
            inText = true;
        }
    }
    void endElement(const char* pName) override {
        if (std::strcmp(pName, "t") == 0) {
            inText = false;
        } else if (std::strcmp(pName, "rPh") == 0) {
            if (phonetic > 0) --phonetic;
        } else if (std::strcmp(pName, "si") == 0 && inString) {
            inString = false;
            if (starts.size() > countLimit) {
                tooMany = true;
                return;
            }
            starts.push_back(pool.size());
        }
    }
    void characters(const char* pText, size_t size) override {
        if (!inText || tooMany) return;
        size_t room = length < recordFieldLimit ? recordFieldLimit - length : 0;
        pool.append(pText, std::min(size, room));
        length += size;
    }

private:
    bool inString = false, inText = false;
    int phonetic = 0;
    size_t length = 0; // of the string under way, whole
};

// The kinds of cell value, by the t attribute of a cell.
enum CellType { CellNumber, CellShared, CellInline, CellBoolean, CellText };

struct CellTypeName {
    const char* name;
    CellType type;
};
const CellTypeName cellTypes[] = {
    {"n", CellNumber},         // a number (also without t)
    {"s", CellShared},         // the index of a shared string
    {"inlineStr", CellInline}, // text in the cell's is element
    {"b", CellBoolean},        // 0 or 1
    {"str", CellText},         // the text a formula gave
    {"e", CellText},           // an error value, as "#DIV/0!"
    {"d", CellText},           // a date written as text
};

class XlsxParser : public SheetParser, private XlsxRowSink {
public:
    explicit XlsxParser(ZipArchive& archive) : SheetParser(archive), rows(stream, *this, this) {}
    SheetFound_t openSheet(const char* pChosen, std::string& name, std::vector<std::string>& names) override;
    bool nextRow() override;
    void startElement(const char* pName, const char** ppAttributes) override;
    void endElement(const char* pName) override;
    void characters(const char* pText, size_t size) override;

private:
    // The events of the worksheet's rows and cells, from expat or either
    // quick path, attribute values as bytes and a count (null: absent).
    void startRow(const char* pR, size_t rSize);
    void startCell(const char* pR, size_t rSize, const char* pT, size_t tSize, const char* pS, size_t sSize);
    void startValue();
    void endCell(const char* pValue, size_t size);
    void endRow();
    void sinkRow(const char* pR, size_t rSize) override { startRow(pR, rSize); }
    void sinkCell(const char* pR, size_t rSize, const char* pT, size_t tSize, const char* pS, size_t sSize,
                  const char* pValue, size_t valueSize, bool hasValue) override;
    void sinkRowEnd() override { endRow(); }
    bool readAgain();

    XlsxRows rows;          // the quick path for the rows
    bool readingAgain = false; // the part is being read again with expat
    long handedThrough = 0; // the last row handed over
    long skipThrough = 0;   // rows already handed over when the part is read again
    int depth = 0;          // elements open

    bool date1904 = false;
    StylesPart styles;
    SharedStringsPart strings;

    bool inData = false, inRow = false, inCell = false, collecting = false;
    int phonetic = 0;
    uint64_t nextColumn = 0, cellColumn = 0;
    CellType cellType = CellNumber;
    size_t cellStyle = 0;
    std::string value; // of the cell under way, cut at recordFieldLimit
};

SheetFound_t XlsxParser::openSheet(const char* pChosen, std::string& name, std::vector<std::string>& names) {
    RelationshipsPart package;
    if (!parsePart("_rels/.rels", package, true)) return SheetFailed;
    const Relationship* pDocument = package.firstOf("/officeDocument");
    std::string workbookName = pDocument ? resolve("", pDocument->target) : "xl/workbook.xml";
    WorkbookPart workbook;
    RelationshipsPart parts;
    if (!parsePart(workbookName.c_str(), workbook, false) ||
        !parsePart(relationshipsOf(workbookName).c_str(), parts, false))
        return SheetFailed;
    date1904 = workbook.date1904;
    std::string folder = folderOf(workbookName);

    std::vector<std::string> sheetParts;
    for (const WorkbookPart::Sheet& sheet : workbook.sheets) {
        const Relationship* pRelation = parts.find(sheet.relation);
        if (pRelation == nullptr || !isKind(*pRelation, "/worksheet")) continue;
        names.push_back(sheet.name);
        sheetParts.push_back(resolve(folder, pRelation->target));
    }
    long chosen = sheetPick(names, pChosen);
    if (chosen < 0) return SheetNotFound;
    name = names[static_cast<size_t>(chosen)];

    if (const Relationship* pStyles = parts.firstOf("/styles")) {
        if (!parsePart(resolve(folder, pStyles->target).c_str(), styles, true)) return SheetFailed;
        styles.settle();
    }
    if (const Relationship* pStrings = parts.firstOf("/sharedStrings")) {
        if (!parsePart(resolve(folder, pStrings->target).c_str(), strings, true)) return SheetFailed;
        if (strings.tooMany) {
            archive.fail(ZipDamaged, "it has more than " + std::to_string(SharedStringsPart::countLimit) +
                                         " shared strings, more than a sheet can use");
            return SheetFailed;
        }
        sheetPlainText(&strings.pool[0], strings.pool.size()); // as a row holds them, once for every cell
    }
    return stream.begin(sheetParts[static_cast<size_t>(chosen)].c_str()) ? SheetFound : SheetFailed;
}

// The rows from the quick path while it is sure, else from the stream.
bool XlsxParser::nextRow() {
    rowReady = false;
    for (;;) {
        if (quick) {
            switch (rows.next()) {
            case XlsxRows::RowRead:
                if (archive.problem() != ZipFine) return false;
                if (rowReady) return true;
                continue;
            case XlsxRows::RowsEnded: quick = false; break;
            case XlsxRows::RowsUnsure:
                if (!readAgain()) return false;
                break;
            case XlsxRows::RowsFailed:
            default: return false;
            }
        }
        XmlStream::Outcome outcome = stream.run();
        if (rowReady) return true;
        if (outcome != XmlStream::XmlPaused && outcome != XmlStream::XmlHandedOff) return false;
    }
}

// The part read again from its start with expat, past the rows handed over.
bool XlsxParser::readAgain() {
    quick = false;
    readingAgain = true;
    skipThrough = handedThrough;
    inData = inRow = inCell = collecting = false;
    phonetic = depth = 0;
    rowNumber = 0;
    return stream.restart();
}

void XlsxParser::startRow(const char* pR, size_t rSize) {
    row.clear();
    nextColumn = 0;
    long number = static_cast<long>(sheetCount(pR, rSize, 0, sheetRowLimit + 1));
    rowNumber = number > rowNumber ? number : rowNumber + 1;
    repeats = 1;
    inRow = rowNumber > skipThrough;
}

void XlsxParser::startCell(const char* pR, size_t rSize, const char* pT, size_t tSize, const char* pS, size_t sSize) {
    if (!inRow) return;
    inCell = true;
    cellColumn = nextColumn;
    cellType = CellNumber;
    value.clear();
    if (pR != nullptr) { // "C12": column C, the third
        uint64_t column = 0;
        size_t i = 0;
        for (; i < rSize && pR[i] >= 'A' && pR[i] <= 'Z' && column < (uint64_t{1} << 40); ++i)
            column = column * 26 + static_cast<uint64_t>(pR[i] - 'A' + 1);
        if (column > 0) cellColumn = column - 1;
    }
    if (tSize == 1 && pT[0] == 's') { // the common case at once
        cellType = CellShared;
    } else if (pT != nullptr) {
        for (const CellTypeName& type : cellTypes)
            if (std::strlen(type.name) == tSize && std::memcmp(type.name, pT, tSize) == 0) cellType = type.type;
    }
    cellStyle = static_cast<size_t>(sheetCount(pS, sSize, 0, 1 << 30));
}

void XlsxParser::startValue() {
    if (inCell && cellType != CellInline) collecting = true;
}

void XlsxParser::endRow() {
    if (inRow && !row.empty()) {
        handedThrough = rowNumber;
        rowDone();
    }
    inRow = false;
}

void XlsxParser::sinkCell(const char* pR, size_t rSize, const char* pT, size_t tSize, const char* pS, size_t sSize,
                          const char* pValue, size_t valueSize, bool hasValue) {
    startCell(pR, rSize, pT, tSize, pS, sSize);
    if (!inCell) return;
    inCell = false;
    // What the events of v would collect: its text, but none in an inline string's cell.
    bool collected = hasValue && cellType != CellInline;
    if (collected) {
        endCell(pValue, std::min(valueSize, recordFieldLimit));
    } else {
        endCell("", 0);
    }
}

void XlsxParser::startElement(const char* pName, const char** ppAttributes) {
    ++depth;
    switch (pName[0]) {
    case 'c':
        if (pName[1] != '\0' || !inRow) return;
        {
            const char* pR = xmlAttribute(ppAttributes, "r");
            const char* pT = xmlAttribute(ppAttributes, "t");
            const char* pS = xmlAttribute(ppAttributes, "s");
            startCell(pR, pR ? std::strlen(pR) : 0, pT, pT ? std::strlen(pT) : 0, pS, pS ? std::strlen(pS) : 0);
        }
        return;
    case 'v':
        if (pName[1] == '\0') startValue();
        return;
    case 't':
        if (pName[1] == '\0' && inCell && cellType == CellInline && phonetic == 0) collecting = true;
        return;
    case 'r':
        if (std::strcmp(pName, "row") == 0 && inData) {
            const char* pR = xmlAttribute(ppAttributes, "r");
            startRow(pR, pR ? std::strlen(pR) : 0);
        } else if (std::strcmp(pName, "rPh") == 0) {
            ++phonetic;
        }
        return;
    case 's':
        if (std::strcmp(pName, "sheetData") != 0) return;
        inData = true;
        if (readingQuickPaths && depth == 2 && !readingAgain && stream.handOff()) {
            quick = true;
            rows.begin();
        }
        return;
    default: return;
    }
}

void XlsxParser::endElement(const char* pName) {
    --depth;
    if ((pName[0] == 'v' || pName[0] == 't') && pName[1] == '\0') {
        collecting = false;
    } else if (pName[0] == 'c' && pName[1] == '\0') {
        if (inCell) endCell(value.data(), value.size());
        inCell = false;
    } else if (std::strcmp(pName, "row") == 0) {
        endRow();
    } else if (std::strcmp(pName, "rPh") == 0) {
        if (phonetic > 0) --phonetic;
    } else if (std::strcmp(pName, "sheetData") == 0) {
        inData = false;
    }
}

void XlsxParser::characters(const char* pText, size_t size) {
    if (!collecting) return;
    if (value.size() < recordFieldLimit) value.append(pText, std::min(size, recordFieldLimit - value.size()));
}

// The cell's value (the size bytes at pValue: the text of v, or of is)
// as the classifier reads it, placed in the row.
void XlsxParser::endCell(const char* pValue, size_t size) {
    const char* pText = pValue;
    bool plain = false; // no tab, carriage return or line feed in it
    char number[sheetNumberSize], date[sheetDateSize];
    switch (cellType) {
    case CellShared: {
        size_t index = 0;
        bool valid = size > 0 && size <= 12;
        for (size_t i = 0; i < size && valid; ++i) {
            char c = pValue[i];
            valid = c >= '0' && c <= '9';
            index = index * 10 + static_cast<size_t>(c - '0');
        }
        if (!valid || index >= strings.starts.size() - 1) {
            std::string written(pValue, std::min<size_t>(size, 40));
            archive.fail(ZipDamaged, "its sheet refers to shared string " + written + ", which it does not have");
            stream.pause();
            return;
        }
        pText = strings.pool.data() + strings.starts[index];
        size = strings.starts[index + 1] - strings.starts[index];
        plain = true;
        break;
    }
    case CellBoolean:
        pText = size == 1 && pValue[0] == '1' ? "TRUE" : "FALSE";
        size = std::strlen(pText);
        plain = true;
        break;
    case CellNumber:
        if (size_t length = sheetNumberText(pValue, size, number)) {
            bool isDate = cellStyle < styles.dateFormat.size() && styles.dateFormat[cellStyle];
            size_t dateLength = isDate ? sheetSerialDate(number, date1904, date) : 0;
            pText = dateLength > 0 ? date : number;
            size = dateLength > 0 ? dateLength : length;
            plain = true;
        }
        break;
    case CellInline:
    case CellText:
    default: break;
    }
    nextColumn = row.addCell(cellColumn, 1, pText, size, plain);
}

} // namespace

std::unique_ptr<SheetParser> sheetXlsxParser(ZipArchive& archive) {
    return std::unique_ptr<SheetParser>(new XlsxParser(archive));
}
