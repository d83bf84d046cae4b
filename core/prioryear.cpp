// Last year's return (prioryear.h), read with the donation lists' CSV
// splitter.
//
// The splitter hands over each record as the tab-separated line of its
// fields, numbered by the line of the file where it starts; a record is
// split at its tabs (a tab inside a field has become a space, which no
// field read here may hold anyway).  Each cell is read by the kind of cell
// its form line has in its column (worksheetCellKind), amounts and
// percentages by the classifier's reading of an amount's digits, so that a
// percentage in hundredths reads as cents do.  The first fault ends the
// reading with one message; the checks of the whole (every line of a Part,
// the years) follow the last record.
#include "prioryear.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "classifier.h"
#include "csvlist.h"
#include "messages.h"

namespace {

constexpr int fieldsPerRecord = 3 + worksheetColumns; // part, line, label, (a) to (f)
const char* const header[fieldsPerRecord] = {"part", "line", "label", "a", "b", "c", "d", "e", "f"};
const char* const partNames[WorksheetPartCount] = {"II", "III"};
const char fiscalLabel[] = "Fiscal year beginning in"; // the label of a row of fiscal years

// The fields of a record's text.
std::vector<std::string> fieldsOf(const char* pText) {
    std::vector<std::string> fields;
    const char* p = pText;
    for (;;) {
        const char* pTab = std::strchr(p, '\t');
        fields.emplace_back(p, pTab ? static_cast<size_t>(pTab - p) : std::strlen(p));
        if (pTab == nullptr) break;
        p = pTab + 1;
    }
    if (!fields.empty() && !fields.back().empty() && fields.back().back() == '\r') fields.back().pop_back();
    return fields;
}

bool sameWord(const std::string& text, const char* pWord) {
    return messagesAsciiCompare(text.c_str(), pWord, SIZE_MAX) == 0;
}

// A year: one to four digits.
bool readYear(const std::string& text, long& year) {
    if (text.empty() || text.size() > 4) return false;
    year = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        year = year * 10 + (c - '0');
    }
    return true;
}

class Reader {
public:
    Reader(const char* pName, WorksheetFiled_t& filed) : pName(pName), filed(filed) {}

    bool read(ByteSource& source);

private:
    bool fail(long line, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
    bool record(const ListRecord& record, bool first);
    bool cell(long line, FormLine_t formLine, int column, const std::string& text);
    bool whole();

    const char* pName;
    WorksheetFiled_t& filed;
    bool seen[FormLineCount] = {};
    bool anyDecimals = false;
};

// The arguments error of the file's first fault, at line (0: none).
bool Reader::fail(long line, const char* fmt, ...) {
    char what[messagesBufferSize];
    va_list arguments;
    va_start(arguments, fmt);
    std::vsnprintf(what, sizeof what, fmt, arguments);
    va_end(arguments);
    if (line > 0)
        messagesSay(MessageTypeArgumentRead, 0, -1,
                    "Last year's worksheet CSV file %s, line %ld: %s; the worksheet recomputes last year's figures",
                    pName, line, what);
    else
        messagesSay(MessageTypeArgumentRead, 0, -1,
                    "Last year's worksheet CSV file %s: %s; the worksheet recomputes last year's figures", pName,
                    what);
    return false;
}

bool Reader::read(ByteSource& source) {
    filed = WorksheetFiled_t{};
    filed.name = pName;
    TextSource text(source);
    CsvlistReader reader(text);
    bool first = true;
    while (const ListRecord* pRecord = reader.next()) {
        if (!record(*pRecord, first)) return false;
        first = false;
    }
    if (reader.readError() != 0) return fail(0, "reading it failed: %s", std::strerror(reader.readError()));
    if (first) return fail(0, "it is empty");
    return whole();
}

bool Reader::record(const ListRecord& record, bool first) {
    long line = record.number;
    if (record.defect == RecordUnclosedQuote) return fail(line, "a quoted field is still open at the end of the file");
    if (record.defect != RecordWhole) return fail(line, "a field is longer than any the worksheet writes");
    if (record.nulAt != 0) return fail(line, "it holds a NUL byte");
    if (record.length > recordTextLimit)
        return fail(line, "it is longer than %zu characters, more than any the worksheet writes", recordTextLimit);
    std::vector<std::string> fields = fieldsOf(record.pText);
    if (first) {
        bool isHeader = fields.size() == fieldsPerRecord;
        for (size_t k = 0; isHeader && k < fields.size(); ++k) isHeader = sameWord(fields[k], header[k]);
        if (!isHeader) return fail(line, "its first line is not the header part,line,label,a,b,c,d,e,f");
        return true;
    }
    if (fields.size() != fieldsPerRecord)
        return fail(line, "it has %zu fields, not the %d of part,line,label,a,b,c,d,e,f", fields.size(),
                    fieldsPerRecord);
    int part = -1;
    for (unsigned p = 0; p < WorksheetPartCount; ++p)
        if (sameWord(fields[0], partNames[p])) part = static_cast<int>(p);
    if (part < 0) return fail(line, "its part \"%s\" is not II or III", fields[0].c_str());
    FormLine_t formLine = worksheetLineOf(static_cast<WorksheetPart_t>(part), fields[1].c_str());
    if (formLine == FormLineCount)
        return fail(line, "Part %s has no line \"%s\"", partNames[part], fields[1].c_str());
    if (seen[formLine])
        return fail(line, "Part %s line %s is there already, on line %ld", partNames[part],
                    worksheetLineText(formLine).number, filed.fileLine[formLine]);
    seen[formLine] = true;
    filed.fileLine[formLine] = line;
    filed.hasPart[part] = true;
    if (worksheetCellKind(formLine, 0) == CellYear && sameWord(fields[2], fiscalLabel)) filed.fiscalYears = true;
    for (int c = 0; c < worksheetColumns; ++c)
        if (!cell(line, formLine, c, fields[3 + c])) return false;
    return true;
}

// One cell, read by the kind of cell its line has in its column.
bool Reader::cell(long line, FormLine_t formLine, int column, const std::string& text) {
    const FormLineText_t& names = worksheetLineText(formLine);
    WorksheetCell_t& out = filed.lines[formLine][column];
    out = {CellEmpty, 0};
    char columnName = static_cast<char>('a' + column);
    CellKind_t kind = worksheetCellKind(formLine, column);
    switch (kind) {
    case CellEmpty:
        if (text.empty()) return true;
        return fail(line, "Part %s line %s has no figure in column (%c), yet it holds \"%s\"",
                    partNames[names.part], names.number, columnName, text.c_str());
    case CellYear:
        if (!readYear(text, out.value))
            return fail(line, "column (%c) of the years, \"%s\", is not a year", columnName, text.c_str());
        out.kind = CellYear;
        return true;
    case CellAmount:
    case CellPercent:
        if (text.empty()) {
            // A blank amount is zero, as on the form; a blank percentage is none.
            if (kind == CellAmount) out.kind = CellAmount;
            return true;
        }
        if (!classifierParseAmount(text.c_str(), out.value))
            return fail(line, "Part %s line %s, column (%c): \"%s\" is not %s", partNames[names.part], names.number,
                        columnName, text.c_str(),
                        kind == CellAmount ? "an amount of dollars" : "a percentage written as a number");
        if (kind == CellAmount && text.find('.') != std::string::npos) anyDecimals = true;
        out.kind = kind;
        return true;
    case CellBox:
        if (!text.empty() && !sameWord(text, "X"))
            return fail(line, "Part %s box %s holds \"%s\", not X or nothing", partNames[names.part], names.number,
                        text.c_str());
        out = {CellBox, text.empty() ? 0L : 1L};
        return true;
    }
    return true;
}

// The file as a whole: each Part it holds there whole, and its years.
bool Reader::whole() {
    if (!filed.hasPart[WorksheetPartII] && !filed.hasPart[WorksheetPartIII])
        return fail(0, "it holds no line of Part II or Part III");
    long years[worksheetColumns] = {};
    bool yearsSeen = false;
    for (unsigned line = 0; line < FormLineCount; ++line) {
        auto formLine = static_cast<FormLine_t>(line);
        const FormLineText_t& names = worksheetLineText(formLine);
        if (!filed.hasPart[names.part]) continue;
        if (!seen[line]) return fail(0, "it has no Part %s line %s", partNames[names.part], names.number);
        if (worksheetCellKind(formLine, 0) != CellYear) continue;
        const WorksheetCell_t* cells = filed.lines[line];
        for (int c = 1; c < windowYears; ++c)
            if (cells[c].value != cells[c - 1].value + 1)
                return fail(filed.fileLine[line], "its years %ld and %ld of columns (%c) and (%c) do not follow "
                            "each other", cells[c - 1].value, cells[c].value, 'a' + c - 1, 'a' + c);
        if (yearsSeen && cells[0].value != years[0])
            return fail(filed.fileLine[line], "its years begin with %ld, where Part II's begin with %ld",
                        cells[0].value, years[0]);
        for (int c = 0; c < windowYears; ++c) years[c] = cells[c].value;
        yearsSeen = true;
    }
    filed.finalYear = years[windowYears - 1];
    filed.unit = anyDecimals ? WorksheetCents : WorksheetWholeDollars;
    return true;
}

WorksheetFiled_t keptReturn;
bool returnKept = false;

} // namespace

namespace {

// What the sheet took from last year's return: its description, the box
// each Part would check on last year's figures recomputed, and every
// amount of (a) to (d) that differs from the return's (b) to (e), compared
// with inUnit, the sheet in the return's unit.
void useFiled(Worksheet_t& sheet, const WorksheetFiled_t& filed, const Worksheet_t& inUnit,
              const Worksheet_t& recomputed) {
    WorksheetFiledUse_t& use = sheet.filed;
    use.used = true;
    use.name = filed.name;
    use.finalYear = filed.finalYear;
    use.unit = filed.unit;
    use.fiscalYears = filed.fiscalYears;
    std::copy(std::begin(filed.fileLine), std::end(filed.fileLine), std::begin(use.fileLine));
    for (unsigned part = 0; part < WorksheetPartCount; ++part) {
        use.hasPart[part] = filed.hasPart[part];
        auto partShown = static_cast<WorksheetPart_t>(part);
        FormLine_t box = worksheetCheckedBox(recomputed.thisYear, partShown);
        use.recomputedBox[part] = box == worksheetCheckedBox(sheet.thisYear, partShown) ? FormLineCount : box;
    }
    for (unsigned line = 0; line < FormLineCount; ++line) {
        auto formLine = static_cast<FormLine_t>(line);
        if (!filed.hasPart[worksheetLineText(formLine).part]) continue;
        for (int c = 0; c + 1 < windowYears; ++c) {
            if (worksheetCellKind(formLine, c) != CellAmount) continue;
            long figure = inUnit.thisYear.lines[line][c].value, was = filed.lines[line][c + 1].value;
            if (figure != was) use.differences.push_back({formLine, c, figure, was});
        }
    }
}

// What each Part takes from last year's return, by Part.
const char* const fromLastYear[WorksheetPartCount] = {
    "line 15 is its line 14, and boxes 16b and 17b are decided on it",
    "lines 16 and 18 are its lines 15 and 17, and box 19b is decided on them",
};

constexpr size_t moneySize = 48;

// Whether the Parts shown include part.
bool shows(ScheduleParts_t parts, WorksheetPart_t part) {
    return parts == ScheduleBothParts || parts == (part == WorksheetPartII ? SchedulePartII : SchedulePartIII);
}

} // namespace

// Last year's return: what the worksheet took from it and every figure of
// columns (a) to (d) that differs from its columns (b) to (e), for the
// Parts shown.
void priorYearPrint(const Worksheet_t& sheet) {
    const WorksheetFiledUse_t& filed = sheet.filed;
    if (!filed.used) return;
    bool whole = filed.unit == WorksheetWholeDollars;
    bool both = filed.hasPart[WorksheetPartII] && filed.hasPart[WorksheetPartIII];
    messagesSendToReport(messagesFormat("!\n! Last year's return: %s, final year %ld, %s, in %s.\n", filed.name.c_str(),
                                        filed.finalYear,
                                        both                                 ? "Part II and Part III"
                                        : filed.hasPart[WorksheetPartII] ? "Part II"
                                                                             : "Part III",
                                        whole ? "whole dollars" : "cents"));
    for (unsigned p = 0; p < WorksheetPartCount; ++p) {
        if (!shows(sheet.parts, static_cast<WorksheetPart_t>(p))) continue;
        if (filed.hasPart[p])
            messagesSendToReport(messagesFormat("!   Part %s %s.\n", partNames[p], fromLastYear[p]));
        else
            messagesSendToReport(messagesFormat("!   Part %s is not in it: its figures of last year are "
                                                "recomputed from the lists.\n",
                                                partNames[p]));
    }
    if (filed.fiscalYears != (sheet.fiscalStart != 1))
        messagesSendToReport(messagesFormat("!   Its columns are %s, where this worksheet's are %s: they may cover "
                                            "other months.\n",
                                            filed.fiscalYears ? "fiscal years" : "calendar years",
                                            sheet.fiscalStart != 1 ? "fiscal years" : "calendar years"));
    size_t differences = 0;
    for (const WorksheetDifference_t& entry : filed.differences)
        if (shows(sheet.parts, worksheetLineText(entry.line).part)) ++differences;
    if (differences == 0) {
        messagesSendToReport(messagesFormat("!   Columns (a) to (d) agree with its columns (b) to (e), in %s.\n",
                                            whole ? "whole dollars" : "cents"));
        return;
    }
    messagesSendToReport(messagesFormat("!   Columns (a) to (d) against its columns (b) to (e), in %s: %zu figure%s "
                                        "differ%s; the return as filed keeps its figures: check each against the "
                                        "lists (a gift posted late, a list corrected since):\n",
                                        whole ? "whole dollars" : "cents", differences, differences == 1 ? "" : "s",
                                        differences == 1 ? "s" : ""));
    char now[moneySize], was[moneySize], change[moneySize];
    for (const WorksheetDifference_t& entry : filed.differences) {
        const FormLineText_t& text = worksheetLineText(entry.line);
        if (!shows(sheet.parts, text.part)) continue;
        long year = sheet.thisYear.lines[worksheetLineOf(text.part, "year")][entry.column].value;
        // Both figures are far inside a long: a difference of two cannot overflow.
        long difference = entry.figure - entry.filed;
        worksheetMoneyText(change, sizeof change, difference < 0 ? -difference : difference, true, whole);
        messagesSendToReport(messagesFormat(
            "!     Part %s line %s, (%c) %ld: %s now, %s on last year's return (its line %ld, column (%c)); %s%s\n",
            partNames[text.part], text.number, 'a' + entry.column, year,
            worksheetMoneyText(now, sizeof now, entry.figure, true, whole),
            worksheetMoneyText(was, sizeof was, entry.filed, true, whole), filed.fileLine[entry.line],
            'b' + entry.column, difference < 0 ? "-" : "+", change));
    }
}

Worksheet_t priorYearWorksheet(long finalYear, long firstYear, long newGift, WorksheetUnit_t unit,
                               const WorksheetFiled_t* pFiled) {
    Worksheet_t sheet = worksheetCompute(finalYear, firstYear, newGift, unit, pFiled);
    if (pFiled == nullptr || !sheet.computed || pFiled->finalYear != finalYear - 1) return sheet;
    Worksheet_t recomputed = worksheetCompute(finalYear, firstYear, newGift, unit);
    if (pFiled->unit == unit)
        useFiled(sheet, *pFiled, sheet, recomputed);
    else
        useFiled(sheet, *pFiled, worksheetCompute(finalYear, firstYear, newGift, pFiled->unit), recomputed);
    return sheet;
}

bool priorYearParse(ByteSource& source, const char* pName, WorksheetFiled_t& filed) {
    return Reader(pName, filed).read(source);
}

bool priorYearTake(const char* path) {
    returnKept = false;
    FILE* pFile = std::fopen(path, "rb");
    if (pFile == nullptr) {
        messagesSay(MessageTypeArgumentRead, 0, -1,
                    "Last year's worksheet CSV file %s cannot be opened: %s; the worksheet recomputes last year's "
                    "figures",
                    path, std::strerror(errno));
        return false;
    }
    FileByteSource source(pFile);
    returnKept = priorYearParse(source, path, keptReturn);
    std::fclose(pFile);
    if (returnKept)
        messagesSay(MessageTypeInfo, 0, -1, "Last year's return read from %s: final year %ld", path,
                    keptReturn.finalYear);
    return returnKept;
}

void priorYearForget() { returnKept = false; }

const WorksheetFiled_t* priorYearReturn() { return returnKept ? &keptReturn : nullptr; }
