// The Schedule A worksheet as an .xlsx workbook (worksheetWriteWorkbook),
// written with libxlsxwriter into a temporary file that is then copied to
// the caller's stream, so that a file, standard output and a window's
// memory buffer are written alike.
//
// A Part's sheet has the form's layout: the title, the unit, the first
// year as a section 501(c)(3) organization (an input cell, empty when not
// given), the column headings, the row of years and one row per line, the
// line's number in column A, its caption in B, (a) to (e) in C to G and (f)
// in H; below them the figures of last year's return that lines 15 and 16b
// (Part III 16, 18 and 19b) are decided on, as values.  Every cell is
// formed as the form-line table of worksheet.cpp says (worksheetLineFormed),
// so that the formulas follow the computation line by line:
//   - amounts of the lists (lines 1, 2, 3, 7a, 8, ...) are values, in whole
//     dollars as entered on the return;
//   - sums of lines add their cells, column (f) of every line with (a) to
//     (e) is SUM of them, a difference subtracts;
//   - line 5 and each year of line 7b add the excesses of the names sheet
//     (in whole dollars rounded once with ROUND);
//   - a percentage is IF(base>0, portion/base, ""), last year's from last
//     year's figures;
//   - a box is "X" or "", after no earlier box of its Part is "X", by the
//     tests of exact ratios: a ratio test numerator x times compared with
//     the denominator, both rounded to the cent so that the doubles compare
//     as the decimal amounts do;
//   - after the first-five-years box, a line that is no box is "" while
//     that box is "X" (the form stops there).
// The names sheet lists every name with an amount in the five years: its
// kind, why it is a disqualified person, its amounts in cents (f as SUM),
// its excess over the 2% limit of line 5 (for the kinds that line limits)
// and its receipts over each year's line 7b limit (for the kinds it tests,
// in the years before it is a disqualified person, by itself or through a
// related name), each MAX(0, amount - limit), the limits
// themselves formulas over line 11(f) and each year's line 13.  Names that
// are related to one another (persons.h) share a limit and are disqualified
// through each other, which the names sheet's row-by-row formulas cannot
// follow: with related groups in the table, line 5 and line 7b are the
// worksheet's figures as values, a group's excess over its one limit is a
// value on the row of its first name that line 5 limits, and the report's
// statements show how they were found.
// The Schedule B sheet, written when Schedule B lists contributors, holds
// line 1h (a value, as the report takes it), 2% of it rounded up to the
// cent, whether the special rule applies (Part II's box 13, 16a or 16b
// checked in the Part II sheet; no when Part III alone is filed, for then
// there is no Part II sheet), the threshold, and the answer to Form 990
// Part IV line 2 as formulas, then the contributors as its CSV file lists
// them: number, name and total (values: the totals count single gifts,
// which the workbook does not hold), in whole dollars rounded to the dollar.
// Every formula is written with the worksheet's own figure as its result:
// amounts as cents / 100, percentages as the exact ratio, boxes as text.
#include <xlsxwriter.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "donortable.h"
#include "persons.h"
#include "scheduleb.h"
#include "worksheet.h"

namespace {

constexpr int columnF = worksheetColumnF;

// The layout of a Part's sheet: rows and columns from 0.
constexpr lxw_row_t titleRow = 0;
constexpr lxw_row_t unitRow = 1;
constexpr lxw_row_t firstYearRow = 2;
constexpr lxw_row_t headingRow = 3;
constexpr lxw_row_t yearsRow = 4; // the Part's row of years; its lines follow
constexpr lxw_col_t numberColumn = 0;
constexpr lxw_col_t captionColumn = 1;
constexpr lxw_col_t firstAmountColumn = 2; // (a); (f) is firstAmountColumn + columnF
constexpr lxw_col_t inputColumn = 2;       // of the first year

// The layout of the names sheet.
constexpr lxw_row_t namesLimitRow = 2;
constexpr lxw_row_t namesHeadingRow = 3;
constexpr lxw_row_t firstNameRow = 4;
constexpr lxw_col_t nameColumn = 0;
constexpr lxw_col_t kindColumn = 1;
constexpr lxw_col_t whyColumn = 2;
constexpr lxw_col_t firstNameAmountColumn = 3; // (a) to (e), then (f)

const char* const sheetNames[WorksheetPartCount] = {"Part II", "Part III"};
const char namesSheet[] = "Names";
const char scheduleBSheet[] = "Schedule B";

// The layout of the Schedule B sheet: a caption in B, its figure in C; the
// contributors from firstContributorRow on, number, name and total in A to C.
constexpr lxw_row_t line1hRow = 2;
constexpr lxw_row_t twoPercentRow = 3;
constexpr lxw_row_t specialRuleRow = 4;
constexpr lxw_row_t thresholdRow = 5;
constexpr lxw_row_t requiredRow = 6;
constexpr lxw_row_t contributorsHeadingRow = 8;
constexpr lxw_row_t firstContributorRow = 9;
constexpr lxw_col_t figureColumn = 2;

// How much of a reference stays when a formula is copied elsewhere.
enum Fixed {
    Relative,
    FixedRow,  // "C$3"
    FixedBoth, // "$C$3"
};

// "A1"-style reference (columns A to ZZ), after "'Sheet'!" when pSheet is
// given.
std::string ref(lxw_row_t row, lxw_col_t column, const char* pSheet = nullptr, Fixed fixed = Relative) {
    char letters[3] = {static_cast<char>(column < 26 ? 'A' + column : 'A' + column / 26 - 1),
                       static_cast<char>(column < 26 ? '\0' : 'A' + column % 26), '\0'};
    char text[48];
    std::snprintf(text, sizeof text, "%s%s%s%u", fixed == FixedBoth ? "$" : "", letters, fixed == Relative ? "" : "$",
                  row + 1);
    return pSheet ? std::string("'") + pSheet + "'!" + text : std::string(text);
}

std::string range(lxw_row_t fromRow, lxw_col_t fromColumn, lxw_row_t toRow, lxw_col_t toColumn,
                  const char* pSheet = nullptr) {
    return ref(fromRow, fromColumn, pSheet) + ":" + ref(toRow, toColumn);
}

double dollars(long cents) { return static_cast<double>(cents) / 100.0; }

// A sheet printed on landscape pages one page wide, its heading rows
// (from firstRow to lastRow) on every page.
void printedAcross(lxw_worksheet* pSheet, lxw_row_t firstRow, lxw_row_t lastRow) {
    worksheet_set_landscape(pSheet);
    worksheet_fit_to_pages(pSheet, 1, 0);
    worksheet_repeat_rows(pSheet, firstRow, lastRow);
}

// The formats of the cells.
struct Formats {
    lxw_format* pTitle;
    lxw_format* pHeading;
    lxw_format* pAmount;
    lxw_format* pPercent;
    lxw_format* pBox;
    lxw_format* pCents; // the names sheet's amounts, in cents in either unit
};

Formats makeFormats(lxw_workbook* pBook, bool whole) {
    Formats formats{};
    formats.pTitle = workbook_add_format(pBook);
    format_set_bold(formats.pTitle);
    formats.pHeading = workbook_add_format(pBook);
    format_set_bold(formats.pHeading);
    format_set_align(formats.pHeading, LXW_ALIGN_CENTER);
    formats.pCents = workbook_add_format(pBook);
    format_set_num_format(formats.pCents, "#,##0.00");
    formats.pAmount = whole ? workbook_add_format(pBook) : formats.pCents;
    if (whole) format_set_num_format(formats.pAmount, "#,##0");
    formats.pPercent = workbook_add_format(pBook);
    format_set_num_format(formats.pPercent, "0.00%");
    formats.pBox = workbook_add_format(pBook);
    format_set_align(formats.pBox, LXW_ALIGN_CENTER);
    return formats;
}

// Where the names sheet holds each name's excess on line 5 and line 7b.
struct NamesLayout {
    bool twoPercent = false; // line 5's column is there
    lxw_col_t twoPercentColumn = 0;
    bool receipts = false;            // line 7b's columns are there
    lxw_col_t firstReceiptColumn = 0; // (a) to (e)
    lxw_row_t lastRow = firstNameRow; // of the names; firstNameRow when there are none
};

// The workbook being written.
class Book {
public:
    Book(lxw_workbook* pBook, const Worksheet_t& sheet, const ScheduleB_t& scheduleB)
        : pBook(pBook), sheet(sheet), scheduleB(scheduleB), figures(sheet.thisYear),
          whole(sheet.unit == WorksheetWholeDollars), formats(makeFormats(pBook, whole)) {}

    // The Part sheets shown, then the names sheet and Schedule B's.
    void write();

private:
    // Where a Part's lines and last year's figures are.
    struct PartLayout {
        FormLine_t years = FormLineCount;
        FormLine_t stopBox = FormLineCount; // the first-five-years box
        std::map<FormLine_t, lxw_row_t> lastYearRows;
    };

    lxw_row_t rowOf(FormLine_t line) const { return yearsRow + (line - parts[worksheetLineText(line).part].years); }
    // The cell of a line's column in its Part's sheet, from a formula in
    // that sheet (or, with pSheet, in another).
    std::string cell(FormLine_t line, int column, const char* pSheet = nullptr, Fixed fixed = Relative) const {
        return ref(rowOf(line), static_cast<lxw_col_t>(firstAmountColumn + column), pSheet, fixed);
    }
    std::string lastYearCell(FormLine_t line) const {
        const PartLayout& part = parts[worksheetLineText(line).part];
        return ref(part.lastYearRows.at(line), firstAmountColumn + columnF);
    }

    void layOut(WorksheetPart_t part);
    void writePart(WorksheetPart_t part);
    void writeLine(lxw_worksheet* pSheet, FormLine_t line);
    void writeFormula(lxw_worksheet* pSheet, FormLine_t line, int column, const std::string& formula);
    std::string ratioTests(const WorksheetFormed_t& formed, bool lastYear) const;
    std::string boxFormula(FormLine_t line) const;
    std::string percentFormula(FormLine_t portion, FormLine_t base, bool lastYear) const;
    std::string namesSum(lxw_col_t column) const;
    void writeLastYear(lxw_worksheet* pSheet, WorksheetPart_t part);
    void layOutNames();
    void writeNames();
    void writeScheduleB();

    lxw_workbook* pBook;
    const Worksheet_t& sheet;
    const ScheduleB_t& scheduleB;
    const WorksheetFigures_t& figures;
    bool whole;
    bool related = personsGroupCount() > 0; // lines 5 and 7b as values (see the top of this file)
    Formats formats;
    PartLayout parts[WorksheetPartCount];
    NamesLayout names;
};

// The rows of the Part and of last year's figures that its percentages of
// last year and its boxes of last year read.
void Book::layOut(WorksheetPart_t partShown) {
    PartLayout& part = parts[partShown];
    FormLine_t last = FormLineCount;
    std::vector<FormLine_t> lastYearLines;
    auto need = [&lastYearLines](FormLine_t line) {
        for (FormLine_t seen : lastYearLines)
            if (seen == line) return;
        lastYearLines.push_back(line);
    };
    for (unsigned n = 0; n < FormLineCount; ++n) {
        FormLine_t line = static_cast<FormLine_t>(n);
        if (worksheetLineText(line).part != partShown) continue;
        const WorksheetFormed_t& formed = worksheetLineFormed(line);
        if (formed.how == FormedYears && part.years == FormLineCount) part.years = line;
        if (formed.how == FormedBox && formed.test == BoxTestFirstFiveYears) part.stopBox = line;
        if (formed.how == FormedLastYears) {
            const WorksheetFormed_t& percentage = worksheetLineFormed(formed.operands[0]);
            need(percentage.operands[0]);
            need(percentage.operands[1]);
        }
        if (formed.how == FormedBox && formed.test == BoxTestLastYear)
            for (const WorksheetRatioTest_t& test : formed.ratios)
                if (test.numerator != FormLineCount) {
                    need(test.numerator);
                    need(test.denominator);
                }
        last = line;
    }
    // A blank row and a heading after the last line, then last year's.
    lxw_row_t row = rowOf(last) + 3;
    for (FormLine_t line : lastYearLines) part.lastYearRows[line] = row++;
}

void Book::write() {
    for (unsigned part = 0; part < WorksheetPartCount; ++part) layOut(static_cast<WorksheetPart_t>(part));
    layOutNames();
    for (unsigned part = 0; part < WorksheetPartCount; ++part)
        if (worksheetShowsPart(sheet.parts, static_cast<WorksheetPart_t>(part)))
            writePart(static_cast<WorksheetPart_t>(part));
    writeNames();
    if (scheduleB.computed && !scheduleB.contributors.empty()) writeScheduleB();
}

void Book::writePart(WorksheetPart_t partShown) {
    const PartLayout& part = parts[partShown];
    lxw_worksheet* pSheet = workbook_add_worksheet(pBook, sheetNames[partShown]);
    worksheet_set_column(pSheet, numberColumn, numberColumn, 6, nullptr);
    worksheet_set_column(pSheet, captionColumn, captionColumn, 62, nullptr);
    worksheet_set_column(pSheet, firstAmountColumn, firstAmountColumn + columnF, 15, nullptr);
    char text[160];
    std::snprintf(text, sizeof text, "Schedule A (Form 990) Part %s: %s", worksheetPartName(partShown),
                  worksheetPartHeading(partShown));
    worksheet_write_string(pSheet, titleRow, numberColumn, text, formats.pTitle);
    if (!sheet.computed) {
        std::snprintf(text, sizeof text, "No worksheet for the final year %ld", figures.finalYear);
        worksheet_write_string(pSheet, unitRow, numberColumn, text, nullptr);
        return;
    }
    worksheet_write_string(pSheet, unitRow, numberColumn,
                           whole ? "In whole dollars, as the return is filed; every total the sum of the figures shown"
                                 : "In dollars and cents",
                           nullptr);
    worksheet_write_string(pSheet, firstYearRow, captionColumn,
                           "First tax year as a section 501(c)(3) organization (empty: not given)", nullptr);
    if (sheet.firstYear != -1)
        worksheet_write_number(pSheet, firstYearRow, inputColumn, static_cast<double>(sheet.firstYear), nullptr);
    worksheet_write_string(pSheet, headingRow, numberColumn, "Line", formats.pHeading);
    for (int c = 0; c < worksheetColumns; ++c) {
        std::snprintf(text, sizeof text, c == columnF ? "(%c) Total" : "(%c)", 'a' + c);
        worksheet_write_string(pSheet, headingRow, static_cast<lxw_col_t>(firstAmountColumn + c), text,
                               formats.pHeading);
    }
    for (unsigned n = part.years; n < FormLineCount && worksheetLineText(static_cast<FormLine_t>(n)).part == partShown;
         ++n)
        writeLine(pSheet, static_cast<FormLine_t>(n));
    writeLastYear(pSheet, partShown);
    worksheet_freeze_panes(pSheet, yearsRow + 1, firstAmountColumn);
    printedAcross(pSheet, headingRow, yearsRow);
}

// Last year's figures that this year's lines of last year read, as values.
void Book::writeLastYear(lxw_worksheet* pSheet, WorksheetPart_t partShown) {
    const PartLayout& part = parts[partShown];
    if (part.lastYearRows.empty()) return;
    char text[160];
    std::snprintf(text, sizeof text, "Last year's return: the final year %ld, columns (a) to (e) %ld to %ld",
                  sheet.lastYear.finalYear, sheet.lastYear.finalYear - (windowYears - 1), sheet.lastYear.finalYear);
    worksheet_write_string(pSheet, part.lastYearRows.begin()->second - 1, numberColumn, text, formats.pTitle);
    for (const auto& entry : part.lastYearRows) {
        const FormLineText_t& label = worksheetLineText(entry.first);
        worksheet_write_string(pSheet, entry.second, numberColumn, label.number, nullptr);
        worksheet_write_string(pSheet, entry.second, captionColumn, label.caption, nullptr);
        const WorksheetCell_t& cell = sheet.lastYear.lines[entry.first][columnF];
        if (cell.kind == CellAmount)
            worksheet_write_number(pSheet, entry.second, firstAmountColumn + columnF, dollars(cell.value),
                                   formats.pAmount);
    }
}

void Book::writeFormula(lxw_worksheet* pSheet, FormLine_t line, int column, const std::string& formula) {
    const WorksheetCell_t& cell = figures.lines[line][column];
    lxw_row_t row = rowOf(line);
    lxw_col_t col = static_cast<lxw_col_t>(firstAmountColumn + column);
    const WorksheetFormed_t& formed = worksheetLineFormed(line);
    switch (cell.kind) {
    case CellAmount:
        worksheet_write_formula_num(pSheet, row, col, formula.c_str(), formats.pAmount, dollars(cell.value));
        break;
    case CellPercent: {
        // The formula's own value, the exact ratio, which the format shows
        // to hundredths as the worksheet does.
        const WorksheetFigures_t& from = formed.how == FormedLastYears ? sheet.lastYear : figures;
        const WorksheetFormed_t& percentage =
            formed.how == FormedLastYears ? worksheetLineFormed(formed.operands[0]) : formed;
        double portion = static_cast<double>(from.lines[percentage.operands[0]][columnF].value);
        double base = static_cast<double>(from.lines[percentage.operands[1]][columnF].value);
        worksheet_write_formula_num(pSheet, row, col, formula.c_str(), formats.pPercent, portion / base);
        break;
    }
    case CellBox:
        worksheet_write_formula_str(pSheet, row, col, formula.c_str(), formats.pBox, cell.value ? "X" : "");
        break;
    case CellEmpty:
    case CellYear:
        worksheet_write_formula_str(pSheet, row, col, formula.c_str(),
                                    formed.how == FormedBox ? formats.pBox : formats.pPercent, "");
        break;
    }
}

// SUM of a column of the names sheet, over its names (rounded to the
// dollar, once, in whole dollars).
std::string Book::namesSum(lxw_col_t column) const {
    std::string sum = "SUM(" + range(firstNameRow, column, names.lastRow, column, namesSheet) + ")";
    return whole ? "ROUND(" + sum + ",0)" : sum;
}

std::string Book::percentFormula(FormLine_t portion, FormLine_t base, bool lastYear) const {
    std::string p = lastYear ? lastYearCell(portion) : cell(portion, columnF);
    std::string b = lastYear ? lastYearCell(base) : cell(base, columnF);
    return "IF(" + b + ">0," + p + "/" + b + ",\"\")";
}

// The ratio tests of a box, each with its denominator above zero.
std::string Book::ratioTests(const WorksheetFormed_t& formed, bool lastYear) const {
    static const char* const compare[] = {">=", ">", "<="}; // CompareAtLeast, CompareAbove, CompareAtMost
    std::string tests;
    for (const WorksheetRatioTest_t& test : formed.ratios) {
        if (test.numerator == FormLineCount) break;
        std::string n = lastYear ? lastYearCell(test.numerator) : cell(test.numerator, columnF);
        std::string d = lastYear ? lastYearCell(test.denominator) : cell(test.denominator, columnF);
        tests += (tests.empty() ? "" : ",") + d + ">0,ROUND(" + std::to_string(test.times) + "*" + n + ",2)" +
                 compare[test.compare] + "ROUND(" + d + ",2)";
    }
    return "AND(" + tests + ")";
}

std::string Book::boxFormula(FormLine_t line) const {
    const WorksheetFormed_t& formed = worksheetLineFormed(line);
    const PartLayout& part = parts[worksheetLineText(line).part];
    std::string earlier;
    for (unsigned n = part.years; n < line; ++n)
        if (worksheetLineFormed(static_cast<FormLine_t>(n)).how == FormedBox)
            earlier += (earlier.empty() ? "" : ",") + cell(static_cast<FormLine_t>(n), columnF) + "=\"X\"";
    std::string test;
    switch (formed.test) {
    case BoxTestFirstFiveYears: {
        std::string first = ref(firstYearRow, inputColumn, nullptr, FixedBoth);
        test = "AND(ISNUMBER(" + first + ")," + cell(part.years, windowYears - 1, nullptr, FixedBoth) + "-" + first +
               "<" + std::to_string(windowYears) + ")";
        break;
    }
    case BoxTestThisYear: test = ratioTests(formed, false); break;
    case BoxTestLastYear: test = ratioTests(formed, true); break;
    case BoxTestNone:
    case BoxTestNoOtherBox: test = "TRUE"; break;
    }
    std::string box = formed.test == BoxTestNoOtherBox ? "\"X\"" : "IF(" + test + ",\"X\",\"\")";
    return earlier.empty() ? box : "IF(OR(" + earlier + "),\"\"," + box + ")";
}

void Book::writeLine(lxw_worksheet* pSheet, FormLine_t line) {
    const FormLineText_t& label = worksheetLineText(line);
    const WorksheetFormed_t& formed = worksheetLineFormed(line);
    const PartLayout& part = parts[label.part];
    const WorksheetCell_t* cells = figures.lines[line];
    lxw_row_t row = rowOf(line);
    bool fiscal = formed.how == FormedYears && sheet.fiscalStart != 1;
    if (formed.how != FormedYears) worksheet_write_string(pSheet, row, numberColumn, label.number, nullptr);
    worksheet_write_string(pSheet, row, captionColumn, fiscal ? "Fiscal year beginning in" : label.caption, nullptr);
    std::string sumF = "SUM(" + range(row, firstAmountColumn, row, firstAmountColumn + columnF - 1) + ")";
    // After the first-five-years box, a line that is no box is empty while
    // the box is checked.
    auto stopped = [&](const std::string& formula) {
        if (part.stopBox == FormLineCount || line < part.stopBox) return formula;
        return "IF(" + cell(part.stopBox, columnF, nullptr, FixedBoth) + "=\"X\",\"\"," + formula + ")";
    };
    switch (formed.how) {
    case FormedYears:
        for (int c = 0; c < windowYears; ++c)
            worksheet_write_number(pSheet, row, static_cast<lxw_col_t>(firstAmountColumn + c),
                                   static_cast<double>(cells[c].value), formats.pHeading);
        break;
    case FormedFromKinds:
    case FormedFromKindsNoLoss:
    case FormedFromDisqualified:
        for (int c = 0; c < windowYears; ++c)
            worksheet_write_number(pSheet, row, static_cast<lxw_col_t>(firstAmountColumn + c), dollars(cells[c].value),
                                   formats.pAmount);
        writeFormula(pSheet, line, columnF, sumF);
        break;
    case FormedKindsOverWindow:
        worksheet_write_number(pSheet, row, firstAmountColumn + columnF, dollars(cells[columnF].value),
                               formats.pAmount);
        break;
    case FormedSumOfLines:
        for (int c = 0; c < windowYears; ++c) {
            std::string sum;
            for (FormLine_t operand : formed.operands)
                if (operand != FormLineCount) sum += (sum.empty() ? "" : "+") + cell(operand, c);
            writeFormula(pSheet, line, c, sum);
        }
        writeFormula(pSheet, line, columnF, sumF);
        break;
    case FormedDifference:
        writeFormula(pSheet, line, columnF,
                     cell(formed.operands[0], columnF) + "-" + cell(formed.operands[1], columnF));
        break;
    case FormedOverTwoPercent:
        if (related)
            worksheet_write_number(pSheet, row, firstAmountColumn + columnF, dollars(cells[columnF].value),
                                   formats.pAmount);
        else
            writeFormula(pSheet, line, columnF, namesSum(names.twoPercentColumn));
        break;
    case FormedOverOnePercent:
        for (int c = 0; c < windowYears; ++c) {
            if (related)
                worksheet_write_number(pSheet, row, static_cast<lxw_col_t>(firstAmountColumn + c),
                                       dollars(cells[c].value), formats.pAmount);
            else
                writeFormula(pSheet, line, c, namesSum(static_cast<lxw_col_t>(names.firstReceiptColumn + c)));
        }
        writeFormula(pSheet, line, columnF, sumF);
        break;
    case FormedPercentage:
        writeFormula(pSheet, line, columnF, stopped(percentFormula(formed.operands[0], formed.operands[1], false)));
        break;
    case FormedLastYears: {
        const WorksheetFormed_t& percentage = worksheetLineFormed(formed.operands[0]);
        writeFormula(pSheet, line, columnF,
                     stopped(percentFormula(percentage.operands[0], percentage.operands[1], true)));
        break;
    }
    case FormedBox: writeFormula(pSheet, line, columnF, boxFormula(line)); break;
    }
}

// Why a name is a disqualified person, by donor: its role, the year since
// which it is a substantial contributor, or the name of its related group
// through which it is one (and from which year, when not every year).
struct Disqualified {
    std::string why;
    long from; // the first year it is disqualified; LONG_MIN: every year
};
std::map<int, Disqualified> disqualifiedWhy(const WorksheetFigures_t& figures) {
    std::map<int, Disqualified> why;
    for (const WorksheetDisqualified_t& entry : figures.disqualified) {
        if (entry.relatedTo < 0) continue;
        std::string text = std::string("related to ") + allDonors[entry.relatedTo].donorName;
        bool always = entry.relatedSince == firstTableYear;
        if (!always) text += ", since " + std::to_string(entry.relatedSince);
        why[entry.donor] = {text, always ? LONG_MIN : entry.relatedSince};
    }
    for (const WorksheetContributor_t& entry : figures.contributors)
        why[entry.donor] = {"substantial contributor since " + std::to_string(entry.sinceYear), LONG_MIN};
    for (const WorksheetDisqualified_t& entry : figures.disqualified)
        if (entry.role) why[entry.donor] = {entry.role, LONG_MIN};
    return why;
}

// The rows of the names and the columns of the excesses of the Parts shown.
void Book::layOutNames() {
    lxw_col_t column = firstNameAmountColumn + columnF + 1;
    names.twoPercent = worksheetShowsPart(sheet.parts, WorksheetPartII);
    if (names.twoPercent) names.twoPercentColumn = column++;
    names.receipts = worksheetShowsPart(sheet.parts, WorksheetPartIII);
    if (names.receipts) names.firstReceiptColumn = column;
    const std::vector<WorksheetName_t>& listed = figures.names;
    names.lastRow = listed.empty() ? firstNameRow : static_cast<lxw_row_t>(firstNameRow + listed.size() - 1);
}

void Book::writeNames() {
    lxw_worksheet* pSheet = workbook_add_worksheet(pBook, namesSheet);
    worksheet_set_column(pSheet, nameColumn, nameColumn, 36, nullptr);
    worksheet_set_column(pSheet, kindColumn, kindColumn, 14, nullptr);
    worksheet_set_column(pSheet, whyColumn, whyColumn, 30, nullptr);
    worksheet_set_column(pSheet, firstNameAmountColumn, firstNameAmountColumn + columnF + 1 + windowYears, 15, nullptr);
    worksheet_write_string(pSheet, titleRow, nameColumn,
                           "Each name's amounts of the five years, in dollars and cents, and its excess on Part II "
                           "line 5 and Part III line 7b",
                           formats.pTitle);
    if (!sheet.computed) return;
    worksheet_write_string(pSheet, namesLimitRow, nameColumn,
                           "Limits: line 5, 2% of Part II line 11(f); line 7b, the larger of $5,000 and 1% of the "
                           "year's Part III line 13 (each truncated to the cent)",
                           nullptr);
    char text[64];
    const char* headings[] = {"Name", "Kind", "Disqualified person"};
    for (lxw_col_t c = 0; c < 3; ++c) worksheet_write_string(pSheet, namesHeadingRow, c, headings[c], formats.pHeading);
    long firstYear = figures.finalYear - (windowYears - 1);
    for (int c = 0; c < worksheetColumns; ++c) {
        if (c == columnF)
            std::snprintf(text, sizeof text, "(f) Total");
        else
            std::snprintf(text, sizeof text, "(%c) %ld", 'a' + c, firstYear + c);
        worksheet_write_string(pSheet, namesHeadingRow, static_cast<lxw_col_t>(firstNameAmountColumn + c), text,
                               formats.pHeading);
    }
    if (names.twoPercent) {
        worksheet_write_string(pSheet, namesHeadingRow, names.twoPercentColumn, "Line 5: over 2%", formats.pHeading);
        const WorksheetFormed_t& line5 = worksheetLineFormed(FormLineII5);
        std::string limit = "ROUNDDOWN(" + cell(line5.operands[0], columnF, sheetNames[WorksheetPartII]) + "/50,2)";
        worksheet_write_formula_num(pSheet, namesLimitRow, names.twoPercentColumn, limit.c_str(), formats.pCents,
                                    dollars(figures.lines[line5.operands[0]][columnF].value / 50));
    }
    if (names.receipts) {
        const WorksheetFormed_t& line7b = worksheetLineFormed(FormLineIII7b);
        for (int c = 0; c < windowYears; ++c) {
            lxw_col_t col = static_cast<lxw_col_t>(names.firstReceiptColumn + c);
            std::snprintf(text, sizeof text, "Line 7b: %ld", firstYear + c);
            worksheet_write_string(pSheet, namesHeadingRow, col, text, formats.pHeading);
            std::string limit = "MAX(" + std::to_string(worksheetReceiptFloor / 100) + ",ROUNDDOWN(" +
                                cell(line7b.operands[0], c, sheetNames[WorksheetPartIII]) + "/100,2))";
            long onePercent = figures.lines[line7b.operands[0]][c].value / 100;
            worksheet_write_formula_num(
                pSheet, namesLimitRow, col, limit.c_str(), formats.pCents,
                dollars(onePercent > worksheetReceiptFloor ? onePercent : worksheetReceiptFloor));
        }
    }

    // A related group's excess is on the row of its first name that line 5
    // limits.
    std::map<int, long> twoPercentExcess;
    for (const WorksheetExcess_t& entry : figures.overTwoPercent) {
        int donor = entry.donor;
        if (entry.group >= 0)
            for (int member : personsGroupMembers(entry.group))
                if (worksheetKindLimited(allDonors[member].source)) {
                    donor = member;
                    break;
                }
        twoPercentExcess[donor] = entry.excess;
    }
    std::map<std::pair<int, long>, long> receiptExcess;
    for (const WorksheetLargeReceipt_t& entry : figures.largeReceipts)
        receiptExcess[{entry.donor, entry.year}] = entry.excess;
    std::map<int, Disqualified> why = disqualifiedWhy(figures);

    lxw_row_t row = firstNameRow;
    for (const WorksheetName_t& name : figures.names) {
        int donor = name.donor;
        worksheet_write_string(pSheet, row, nameColumn, allDonors[donor].donorName, nullptr);
        worksheet_write_string(pSheet, row, kindColumn, fundingSourceName(name.kind), nullptr);
        auto reason = why.find(donor);
        if (reason != why.end()) worksheet_write_string(pSheet, row, whyColumn, reason->second.why.c_str(), nullptr);
        // Line 7b tests its receipts of the years before it is a disqualified person.
        long testedBefore = reason == why.end() ? LONG_MAX : reason->second.from;
        for (int c = 0; c < windowYears; ++c)
            worksheet_write_number(pSheet, row, static_cast<lxw_col_t>(firstNameAmountColumn + c),
                                   dollars(name.amounts[c]), formats.pCents);
        lxw_col_t totalColumn = firstNameAmountColumn + columnF;
        std::string sum = "SUM(" + range(row, firstNameAmountColumn, row, totalColumn - 1) + ")";
        worksheet_write_formula_num(pSheet, row, totalColumn, sum.c_str(), formats.pCents,
                                    dollars(name.amounts[columnF]));
        if (names.twoPercent && worksheetKindLimited(name.kind)) {
            auto found = twoPercentExcess.find(donor);
            double cached = dollars(found == twoPercentExcess.end() ? 0 : found->second);
            if (personsGroupOf(donor) >= 0) {
                // The group's one limit is no formula of this row.
                worksheet_write_number(pSheet, row, names.twoPercentColumn, cached, formats.pCents);
            } else {
                std::string excess = "MAX(0," + ref(row, totalColumn) + "-" +
                                     ref(namesLimitRow, names.twoPercentColumn, nullptr, FixedBoth) + ")";
                worksheet_write_formula_num(pSheet, row, names.twoPercentColumn, excess.c_str(), formats.pCents,
                                            cached);
            }
        }
        if (names.receipts && worksheetKindReceiptTested(name.kind)) {
            for (int c = 0; c < windowYears && firstYear + c < testedBefore; ++c) {
                lxw_col_t col = static_cast<lxw_col_t>(names.firstReceiptColumn + c);
                std::string excess = "MAX(0," + ref(row, static_cast<lxw_col_t>(firstNameAmountColumn + c)) + "-" +
                                     ref(namesLimitRow, col, nullptr, FixedRow) + ")";
                auto found = receiptExcess.find({donor, firstYear + c});
                worksheet_write_formula_num(pSheet, row, col, excess.c_str(), formats.pCents,
                                            dollars(found == receiptExcess.end() ? 0 : found->second));
            }
        }
        ++row;
    }
    worksheet_freeze_panes(pSheet, firstNameRow, kindColumn);
    printedAcross(pSheet, namesHeadingRow, namesHeadingRow);
}

void Book::writeScheduleB() {
    lxw_worksheet* pSheet = workbook_add_worksheet(pBook, scheduleBSheet);
    worksheet_set_column(pSheet, numberColumn, numberColumn, 6, nullptr);
    worksheet_set_column(pSheet, captionColumn, captionColumn, 62, nullptr);
    worksheet_set_column(pSheet, figureColumn, figureColumn, 15, nullptr);
    char text[160];
    std::snprintf(text, sizeof text, "Schedule B (Schedule of Contributors), %ld", scheduleB.year);
    worksheet_write_string(pSheet, titleRow, numberColumn, text, formats.pTitle);
    worksheet_write_string(pSheet, unitRow, numberColumn,
                           whole ? "Totals in whole dollars; each total counts the gifts of $1,000 or more"
                                 : "Totals in dollars and cents; each total counts the gifts of $1,000 or more",
                           nullptr);

    std::snprintf(text, sizeof text, "Form 990 Part VIII line 1h (%s)",
                  scheduleB.line1hGiven ? "as given" : "the contributions in the lists");
    worksheet_write_string(pSheet, line1hRow, captionColumn, text, nullptr);
    worksheet_write_number(pSheet, line1hRow, figureColumn, dollars(scheduleB.line1h), formats.pAmount);
    std::string line1h = ref(line1hRow, figureColumn, nullptr, FixedBoth);

    // 2% of line 1h rounded up to the cent, over its whole cents so that no
    // double's last bit turns an exact cent into the next.
    worksheet_write_string(pSheet, twoPercentRow, captionColumn, "2% of line 1h, rounded up to the cent", nullptr);
    std::string twoPercent = "IF(" + line1h + ">0,ROUNDUP(ROUND(" + line1h + "*100,0)/50,0)/100,0)";
    worksheet_write_formula_num(pSheet, twoPercentRow, figureColumn, twoPercent.c_str(), formats.pCents,
                                dollars(scheduleB.twoPercent));

    worksheet_write_string(pSheet, specialRuleRow, captionColumn,
                           "Special rule of a 33 1/3% organization: Part II box 13, 16a or 16b checked", nullptr);
    const char* special = scheduleB.special ? "Yes" : "No";
    if (scheduleB.partIIIalone) {
        worksheet_write_string(pSheet, specialRuleRow, figureColumn, "No (Part III is filed)", formats.pBox);
    } else {
        std::string checked;
        for (FormLine_t box : {FormLineII13, FormLineII16a, FormLineII16b})
            checked += (checked.empty() ? "" : ",") + cell(box, columnF, sheetNames[WorksheetPartII]) + "=\"X\"";
        std::string formula = "IF(OR(" + checked + "),\"Yes\",\"No\")";
        worksheet_write_formula_str(pSheet, specialRuleRow, figureColumn, formula.c_str(), formats.pBox, special);
    }

    worksheet_write_string(pSheet, thresholdRow, captionColumn,
                           "Threshold: the greater of $5,000 and 2% of line 1h under the special rule, else $5,000",
                           nullptr);
    std::string floor = std::to_string(scheduleBFloor / 100);
    std::string threshold = "IF(" + ref(specialRuleRow, figureColumn, nullptr, FixedBoth) + "=\"Yes\",MAX(" + floor +
                            "," + ref(twoPercentRow, figureColumn, nullptr, FixedBoth) + ")," + floor + ")";
    worksheet_write_formula_num(pSheet, thresholdRow, figureColumn, threshold.c_str(), formats.pCents,
                                dollars(scheduleB.threshold));

    lxw_row_t lastRow = static_cast<lxw_row_t>(firstContributorRow + scheduleB.contributors.size() - 1);
    worksheet_write_string(pSheet, requiredRow, captionColumn, "Form 990 Part IV line 2, Schedule B required",
                           nullptr);
    std::string required = "IF(COUNT(" + range(firstContributorRow, figureColumn, lastRow, figureColumn) +
                           ")>0,\"Yes\",\"No\")";
    worksheet_write_formula_str(pSheet, requiredRow, figureColumn, required.c_str(), formats.pBox, "Yes");

    const char* headings[] = {"No.", "Name", "Total"};
    for (lxw_col_t c = 0; c < 3; ++c)
        worksheet_write_string(pSheet, contributorsHeadingRow, c, headings[c], formats.pHeading);
    lxw_row_t row = firstContributorRow;
    for (const ScheduleBContributor_t& entry : scheduleB.contributors) {
        worksheet_write_number(pSheet, row, numberColumn, static_cast<double>(row - firstContributorRow + 1), nullptr);
        worksheet_write_string(pSheet, row, captionColumn, allDonors[entry.donor].donorName, nullptr);
        worksheet_write_number(pSheet, row, figureColumn,
                               dollars(whole ? worksheetWholeDollars(entry.total) : entry.total), formats.pAmount);
        ++row;
    }
    worksheet_write_string(pSheet, row + 1, numberColumn,
                           "Addresses and the type of each contribution (person, payroll, noncash) are not in the "
                           "lists: complete them from the organization's records.",
                           nullptr);
    worksheet_freeze_panes(pSheet, firstContributorRow, 0);
    printedAcross(pSheet, contributorsHeadingRow, contributorsHeadingRow);
}

} // namespace

bool worksheetWriteWorkbook(FILE* pFile, const Worksheet_t& sheet, const ScheduleB_t& scheduleB) {
    const char* pFolder = std::getenv("TMPDIR");
    std::string folder = pFolder && *pFolder ? pFolder : "/tmp";
    std::string path = folder + "/quindle-workbook-XXXXXX";
    int descriptor = mkstemp(&path[0]);
    if (descriptor < 0) return false;
    close(descriptor);
    lxw_workbook_options options = {LXW_FALSE, &folder[0], LXW_FALSE};
    lxw_workbook* pBook = workbook_new_opt(path.c_str(), &options);
    bool written = false;
    errno = 0;
    if (pBook != nullptr) {
        lxw_doc_properties properties{};
        char title[] = "Schedule A worksheet";
        properties.title = title;
        workbook_set_properties(pBook, &properties);
        Book(pBook, sheet, scheduleB).write();
        written = workbook_close(pBook) == LXW_NO_ERROR;
    }
    int error = written ? 0 : errno != 0 ? errno : EIO;
    if (written) {
        FILE* pBytes = std::fopen(path.c_str(), "rb");
        written = pBytes != nullptr;
        char buffer[64 * 1024];
        size_t got = 0;
        while (written && (got = std::fread(buffer, 1, sizeof buffer, pBytes)) > 0)
            written = std::fwrite(buffer, 1, got, pFile) == got;
        if (written && pBytes && std::ferror(pBytes)) written = false;
        if (!written) error = errno != 0 ? errno : EIO;
        if (pBytes) std::fclose(pBytes);
        if (written && std::fflush(pFile) != 0) {
            written = false;
            error = errno;
        }
    }
    unlink(path.c_str());
    errno = error;
    return written;
}
