// The Schedule A worksheet: Part II and Part III of Schedule A (Form 990)
// computed again from the donor table by the rules of the IRS instructions,
// line by line as the form lays them out.
//
// worksheetCompute is a pure function of a final year, the organisation's
// first year (or none) and the donor table, with an optional hypothetical
// gift of a new private donor in the final year: it reads the table, changes
// nothing and prints nothing, and returns every form line in whole cents,
// or in whole dollars as the return is filed, for the five years ending
// with the final year and for the year before, the
// substantial contributors, the boxes, the percentages (hundredths, rounded
// half away from zero) and the statements behind lines 5, 7a and 7b, the
// unusual grants and the other income.  worksheetPrint writes a computed worksheet as a section of
// the report; worksheetWriteCsv writes its grid as CSV (RFC 4180) and
// worksheetWriteWorkbook the worksheet as an .xlsx workbook with its
// formulas (worksheetbook.cpp), read through worksheetLineFormed and the
// kind tests worksheetKindLimited and worksheetKindReceiptTested.
// worksheetLineText names each form line; worksheetCellText writes a cell as
// the report does; worksheetCheckedBox and worksheetStopped read the boxes;
// worksheetWholeDollars rounds cents to the dollar.
//
// Public support at a glance, built on the worksheet's own figures:
// worksheetTrendPoints gives each Part's percentages and checked box for
// every final year the lists fill; worksheetHeadroom the largest single gift
// of a new private donor in the final year that keeps this year's support
// test (Part II line 16a, Part III line 19a), exact to the cent (in whole
// dollars, the whole dollars every gift up to which keeps it);
// worksheetTrend both together, for the report and the chart.
// worksheetHeadroomText words a headroom in one line and worksheetPrintTrend
// closes the report section with both Parts' headroom and the table of
// public support by final year.
//
// Column (a) is the final year - 4, (e) the final year, (f) the sum of (a) to
// (e).  A donor is an index into allDonors, or worksheetNewDonor for the
// hypothetical gift's donor.
#ifndef QUINDLE_CORE_WORKSHEET_H
#define QUINDLE_CORE_WORKSHEET_H

#include <cstdio>
#include <string>
#include <vector>

#include "donortable.h"
#include "settings.h"

// How the worksheet enters amounts.
enum WorksheetUnit_t : unsigned {
    WorksheetCents,        // every cell exact to the cent
    WorksheetWholeDollars, // as the return is filed: see worksheetCompute
};

enum WorksheetPart_t : unsigned {
    WorksheetPartII = 0,  // section 170(b)(1)(A)(vi)
    WorksheetPartIII = 1, // section 509(a)(2)
    WorksheetPartCount = 2,
};

// The rows of the worksheet in form order: each Part's row of column years,
// then its lines.
enum FormLine_t : unsigned {
    FormLineIIyear,
    FormLineII1,
    FormLineII2,
    FormLineII3,
    FormLineII4,
    FormLineII5,
    FormLineII6,
    FormLineII7,
    FormLineII8,
    FormLineII9,
    FormLineII10,
    FormLineII11,
    FormLineII12,
    FormLineII13,
    FormLineII14,
    FormLineII15,
    FormLineII16a,
    FormLineII16b,
    FormLineII17a,
    FormLineII17b,
    FormLineII18,
    FormLineIIIyear,
    FormLineIII1,
    FormLineIII2,
    FormLineIII3,
    FormLineIII4,
    FormLineIII5,
    FormLineIII6,
    FormLineIII7a,
    FormLineIII7b,
    FormLineIII7c,
    FormLineIII8,
    FormLineIII9,
    FormLineIII10a,
    FormLineIII10b,
    FormLineIII10c,
    FormLineIII11,
    FormLineIII12,
    FormLineIII13,
    FormLineIII14,
    FormLineIII15,
    FormLineIII16,
    FormLineIII17,
    FormLineIII18,
    FormLineIII19a,
    FormLineIII19b,
    FormLineIII20,
    FormLineCount,
};

// What a cell of the grid holds.
enum CellKind_t : unsigned {
    CellEmpty,   // nothing: the form has no box there, or a percentage of a base not above zero
    CellYear,    // value: a calendar year
    CellAmount,  // value: cents
    CellPercent, // value: hundredths of a percent, rounded half away from zero
    CellBox,     // value: 1 when the box is to be checked, 0 when not
};

struct WorksheetCell_t {
    CellKind_t kind;
    long value;
};

constexpr int worksheetColumns = 6; // (a) to (e), then (f)
constexpr int worksheetColumnF = 5;
constexpr int worksheetNewDonor = -1;
// The final years the worksheet is computed for: its window and the window
// of the year before lie within the table of years (1900 to 2155).
constexpr long worksheetFirstFinalYear = 1905;
constexpr long worksheetLastFinalYear = 2155;
// The largest hypothetical gift taken, in cents; it keeps every sum far
// inside a long.
constexpr long worksheetLargestGift = 1L << 60;
// $5,000.00: a substantial contributor gave more; the smallest limit of
// Part III line 7b.
constexpr long worksheetContributorFloor = 500000;
constexpr long worksheetReceiptFloor = 500000;

// How the form forms a line, as worksheetLineFormed tells it.
enum WorksheetFormation_t : unsigned {
    FormedYears,            // (a) to (e): the calendar years of the columns
    FormedFromKinds,        // (a) to (e): the amounts of the names of the kinds; (f) their sum
    FormedFromKindsNoLoss,  // the same, a year whose sum is below zero (a net loss) entered as zero
    FormedKindsOverWindow,  // (f) only: the amounts of the kinds over the five years
    FormedSumOfLines,       // every column: the sum of the operand lines
    FormedDifference,       // (f) only: the first operand less the second
    FormedOverTwoPercent,   // (f) only: each limited name's gifts over 2% of the operand's (f)
    FormedFromDisqualified, // the amounts of the operand lines' kinds from disqualified persons
    FormedOverOnePercent,   // receipts of the kinds over the larger of $5,000 and 1% of the operand
    FormedPercentage,       // (f): the first operand's (f) in the second's
    FormedLastYears,        // (f): the operand of the year before
    FormedBox,              // (f): no earlier box of the part checked, and the box's test met
};

// When a box is checked (after no earlier box of its part is).
enum WorksheetBoxTest_t : unsigned {
    BoxTestNone,
    BoxTestFirstFiveYears, // the final year is within five years of the first year
    BoxTestThisYear,       // the ratio tests hold for the final year
    BoxTestLastYear,       // the ratio tests hold for the year before
    BoxTestNoOtherBox,     // always
};

enum WorksheetCompare_t : unsigned {
    CompareAtLeast,
    CompareAbove,
    CompareAtMost,
};

// numerator(f) x times, compared with denominator(f); no test holds when the
// denominator is not above zero.
struct WorksheetRatioTest_t {
    FormLine_t numerator, denominator;
    WorksheetCompare_t compare;
    long times;
};

constexpr int worksheetMaxOperands = 5;

struct WorksheetFormed_t {
    WorksheetFormation_t how;
    unsigned kinds;                            // of FormedFromKinds, ...NoLoss, KindsOverWindow, OverOnePercent
    FormLine_t operands[worksheetMaxOperands]; // FormLineCount ends the list
    WorksheetBoxTest_t test;
    WorksheetRatioTest_t ratios[2]; // a numerator of FormLineCount ends the list
};

// The part, line number ("1", "7a", "year") and caption of a form line.
struct FormLineText_t {
    WorksheetPart_t part;
    const char* number;
    const char* caption;
};

// A substantial contributor: more than $5,000 and more than 2% of all gifts
// up to and including sinceYear, the first year in which it was both.
struct WorksheetContributor_t {
    int donor;
    long sinceYear;
    long given; // the gifts of the name (of its related group) of all years up to and including sinceYear
};

// Part II line 5: a name whose gifts over the five years exceed the limit,
// or a related group (persons.h) whose gifts together do: one limit.
struct WorksheetExcess_t {
    int donor;       // of a group, its first name
    long gifts;      // (a) to (e), of every name of a group
    long limit;      // 2% of line 11(f), truncated to the cent
    long excess;     // gifts - limit
    int group = -1;  // the related group; -1: one name
};

// Part III line 7a: a disqualified person and its amounts on the line.
struct WorksheetDisqualified_t {
    int donor;
    const char* role;               // "officer", "director", "trustee" or "family"; null: by sinceYear
    long sinceYear;                 // substantial contributor since; -1: disqualified by its role
    long amounts[worksheetColumns]; // (a) to (e), (f) their sum
    int relatedTo = -1;             // disqualified earlier through this name of its related group; -1: not so
    long relatedSince = -1;         // from this year on (1900: every year)
};

// Part III line 7b: one payer's receipts of one year over the limit.
struct WorksheetLargeReceipt_t {
    long year;
    int donor;
    long amount;
    long onePercent; // 1% of that year's line 13, truncated to the cent
    long limit;      // the larger of $5,000 and onePercent
    long excess;     // amount - limit
};

// A name and its amounts of the window, in cents: a grantor of unusual
// grants (left out of both Parts), or a source of other income.
struct WorksheetNamedAmounts_t {
    int donor;
    long amounts[worksheetColumns]; // (a) to (e), (f) their sum
};

// A name of the table with its kind and its amounts of the window, in cents.
struct WorksheetName_t {
    int donor;
    FundingSource_t kind;
    long amounts[worksheetColumns]; // (a) to (e), (f) their sum
};

// The figures of one final year.
struct WorksheetFigures_t {
    long finalYear;
    // The gifts of every name (unusual grants included) of all years up to
    // and including the final year, the new gift included: the base of the
    // substantial-contributor test in the final year.
    long giftsToDate;
    WorksheetCell_t lines[FormLineCount][worksheetColumns];
    // The exact sum in cents behind each cell that sums amounts of the lists
    // (in whole dollars the cell is this rounded); for every other cell its
    // value.
    long exactCents[FormLineCount][worksheetColumns];
    std::vector<WorksheetContributor_t> contributors;   // in table order
    std::vector<WorksheetExcess_t> overTwoPercent;      // line 5, in table order, then the related groups
    std::vector<WorksheetDisqualified_t> disqualified;  // line 7a, in table order
    std::vector<WorksheetLargeReceipt_t> largeReceipts; // line 7b, by year, then table order
    std::vector<WorksheetNamedAmounts_t> unusualGrants; // in table order
    std::vector<WorksheetNamedAmounts_t> otherIncome;   // Part II line 10, Part III line 12, in table order
    // Every name of the table with an amount in the window, in table order
    // (not the new gift's donor); worksheetCompute alone lists them.
    std::vector<WorksheetName_t> names;
    // The boxes of last year's test (16b, 17b, 19b) decided on last year's
    // filed box of this year's test (16a, 17a, 19a): the filed percentage
    // is one that the test's bound itself rounds to (33.33%, 10.00%), so
    // it cannot tell.
    std::vector<FormLine_t> decidedOnFiledBox;
};

// Last year's return as filed (its worksheet CSV file, prioryear.h): the
// cells of the Parts it holds, as the grid holds them.
struct WorksheetFiled_t {
    std::string name;  // the file, for the report
    long finalYear;    // column (e) of its rows of years
    WorksheetUnit_t unit; // whole dollars when no amount in it has a decimal point
    bool hasPart[WorksheetPartCount];
    bool fiscalYears; // its rows of years are labelled "Fiscal year beginning in"
    WorksheetCell_t lines[FormLineCount][worksheetColumns]; // of the Parts it holds; amounts in cents
    long fileLine[FormLineCount]; // the line of the file where each of those rows begins
};

// A cell of columns (a) to (d) whose figure differs from the same year's
// column, one to its right, of last year's return.
struct WorksheetDifference_t {
    FormLine_t line;
    int column;    // this year's, 0 (a) to 3 (d)
    long figure;   // this year's, in the unit of last year's return, in cents
    long filed;    // last year's, in cents
};

// What the worksheet took from last year's return.
struct WorksheetFiledUse_t {
    bool used; // a return was given: what follows holds
    std::string name;
    long finalYear;
    WorksheetUnit_t unit;
    bool hasPart[WorksheetPartCount];
    bool fiscalYears;
    // The box of each Part that the figures recomputed from the lists for
    // last year would check instead; FormLineCount when it is the same box.
    FormLine_t recomputedBox[WorksheetPartCount];
    // The cells of (a) to (d) that differ from last year's return, in form
    // order, of the Parts it holds.
    std::vector<WorksheetDifference_t> differences;
    long fileLine[FormLineCount]; // as in WorksheetFiled_t
};

struct Worksheet_t {
    bool computed; // false: the final year lies outside the years above; every cell is empty
    WorksheetUnit_t unit;
    int fiscalStart;   // the month in which its tax years begin (settings.h)
    long firstYear;    // as given; -1: not given
    long earliestYear; // of the earliest amount in the lists; -1: no amount at all
    long latestYear;   // of the latest amount in the lists; -1: no amount at all
    long newGift;      // cents of the hypothetical gift; 0: none
    // The Parts that its report section and CSV file hold: both, as
    // computed; the analysis sets the Part chosen.  Both Parts are computed
    // whichever is shown.
    ScheduleParts_t parts;
    // In whole dollars, the box of each Part that the exact cents check
    // (FormLineCount when none is); FormLineCount in cents.
    FormLine_t exactCentsBox[WorksheetPartCount];
    // Last year's return, when one was given.
    WorksheetFiledUse_t filed;
    WorksheetFigures_t thisYear;
    // The whole computation again for the final year - 1; its boxes and its
    // percentages of the year before are empty.
    WorksheetFigures_t lastYear;
};

// The worksheet for finalYear from the donor table as it stands.  firstYear
// is the organisation's first tax year as a section 501(c)(3) organisation,
// -1 when not given; newGift, when above zero, is one more gift of a new
// private donor in the final year (below zero counts as none, above
// worksheetLargestGift as that much).  Any finalYear may be passed; outside
// worksheetFirstFinalYear to worksheetLastFinalYear nothing is computed.
//
// In whole dollars, as the return is filed, every cell of an amount is a
// whole number of dollars (in cents): a cell that sums amounts of the lists
// (Part II lines 1, 2, 3, 8, 9, 10, 12; Part III lines 1 to 5, 7a, 10a, 10b,
// 11, 12, each year) is its exact sum rounded by worksheetWholeDollars; the
// cells of the other lines and every column (f) add the figures entered,
// so that every total is the sum of what is shown; Part II line 5 and Part
// III line 7b take their limits from the entered line 11(f) and line 13 of
// each year, find each name's excess on its exact cents and round the sum
// once.  Percentages and boxes follow the entered figures; the
// substantial-contributor test stays on exact cents.  exactCentsBox then
// holds the boxes of the same worksheet in cents.
//
// With pFiled, last year's return as filed (its final year finalYear - 1),
// the lines of the year before of each Part it holds (Part II line 15, Part
// III lines 16 and 18) are its Part II line 14 and Part III lines 15 and 17,
// and boxes 16b, 17b and 19b are decided on those percentages: a test holds
// when every ratio that rounds to the filed percentage meets it, and fails
// when none does; at a percentage that the test's bound itself rounds to
// (33.33% for one third, 10.00% for 10%), it holds when last year's return
// checked the box of the same test for its own year (16a, 17a, 19a), and
// the box is listed in decidedOnFiledBox.  A return of another final year
// is not used.  filed stays unused here; priorYearWorksheet (prioryear.h)
// fills it.
Worksheet_t worksheetCompute(long finalYear, long firstYear, long newGift, WorksheetUnit_t unit = WorksheetCents,
                             const WorksheetFiled_t* pFiled = nullptr);

// The kind of cell a form line has in a column when it is filled: CellYear,
// CellAmount, CellPercent or CellBox, or CellEmpty where the form has no
// box (Part II line 5 in columns (a) to (e), say).
CellKind_t worksheetCellKind(FormLine_t line, int column);

// The form line of a Part by its number ("7a", "year", in any letter
// case); FormLineCount when the Part has none.
FormLine_t worksheetLineOf(WorksheetPart_t part, const char* pNumber);

// Cents rounded to a whole number of dollars, in cents: 50 cents and more
// away from zero (1,234.50 is 1,235.00, -12.50 is -13.00).
long worksheetWholeDollars(long cents);

// Writes the worksheet section of the report through messagesSendToReport,
// for the Parts the sheet shows: the grid of each Part, the statements
// behind lines 5, 7a and 7b, in plain words the box to check in the Part
// (with both Parts, each verdict begins with the Part I line it applies to;
// with one Part that does not qualify, a line gives the verdict of the
// other), and the Part's statements for Part VI (its unusual grants by year
// without their grantors, the nature and source of its other income, and
// the facts-and-circumstances test when box 17a or 17b is checked); then the
// unusual grants by name, as a record to keep.  printBeforeParts, when not
// null, writes its part after the section's notes and before the grids
// (the analysis gives priorYearPrint of prioryear.h).
void worksheetPrint(const Worksheet_t& sheet, void (*printBeforeParts)(const Worksheet_t&) = nullptr);

// Writes the grid of the Parts the sheet shows to pFile as CSV: a header
// row, then one row per form line in form order.  True when every write
// succeeded; the caller names the file in any error.
bool worksheetWriteCsv(FILE* pFile, const Worksheet_t& sheet);

struct ScheduleB_t; // scheduleb.h

// Writes the Parts the sheet shows to pFile as an .xlsx workbook: a sheet
// per Part laid out as the form, each line the form computes a formula
// over the cells it adds with the worksheet's own figure as its result, a
// sheet of the names with their amounts of the five years and their
// excess on Part II line 5 and Part III line 7b as formulas, and, when
// scheduleB (computed from the same sheet) lists contributors, a sheet
// "Schedule B": line 1h, the rule's threshold as formulas over it and over
// Part II's boxes, and the contributors in the order and with the totals
// of its CSV file.  A sheet not computed is written as its headings and a
// line that says so.  True when every write succeeded; otherwise false
// with errno set (EIO when the workbook library failed); the caller names
// the file in any error.
bool worksheetWriteWorkbook(FILE* pFile, const Worksheet_t& sheet, const ScheduleB_t& scheduleB);

// Writes one field of a CSV record (RFC 4180), quoted when it holds a
// comma, a double quote or a line break, then a comma, or CR LF when it is
// the last.  True when every write succeeded.
bool worksheetWriteCsvField(FILE* pFile, const char* pText, bool last);

// Cents as the report writes them ("1,234.56", "-12.50"), or the CSV file
// ("1234.56") when not grouped, in whole dollars when whole ("1,235"),
// written into pOut of size bytes.
const char* worksheetMoneyText(char* pOut, size_t size, long cents, bool grouped, bool whole = false);

// The part, number and caption of a form line.
const FormLineText_t& worksheetLineText(FormLine_t line);

// Whether the Parts chosen show the Part.
bool worksheetShowsPart(ScheduleParts_t parts, WorksheetPart_t part);

// A Part's name ("II", "III") and its heading on the form ("Support schedule
// for organizations described in section 509(a)(2)").
const char* worksheetPartName(WorksheetPart_t part);
const char* worksheetPartHeading(WorksheetPart_t part);

// How the form forms a line, from the same table the computation follows.
const WorksheetFormed_t& worksheetLineFormed(FormLine_t line);

// Whether Part II line 5 limits the gifts of names of the kind, each name
// as one person.
bool worksheetKindLimited(FundingSource_t kind);

// Whether Part III line 7b tests each year's receipts of names of the kind
// (those that are not disqualified persons).
bool worksheetKindReceiptTested(FundingSource_t kind);

// The box of the Part that the figures check; FormLineCount when none is
// (last year's figures, or a final year not computed).
FormLine_t worksheetCheckedBox(const WorksheetFigures_t& figures, WorksheetPart_t part);

// Whether the Part's first-five-years box (Part II line 13, Part III line
// 14) is checked, where the form says to stop: the Part's later lines are
// then empty.
bool worksheetStopped(const WorksheetFigures_t& figures, WorksheetPart_t part);

// The text of a cell as the report shows it ("1,234.56", "40.47%", "[X]",
// "2025"; an empty cell is an empty text), written into pOut of size bytes.
const char* worksheetCellText(char* pOut, size_t size, const WorksheetCell_t& cell);

// One final year of the trend: the worksheet of that year computed alone,
// reduced to its percentages and the box checked in each Part.  In a year
// within the first five years, where the form stops at box 13 (14), the
// percentages are those the lines would have without the first year, for
// information.
struct WorksheetTrendPoint_t {
    long finalYear;
    WorksheetCell_t partII14;  // CellPercent, or CellEmpty when line 11(f) is not above zero
    FormLine_t partIIbox;      // FormLineII13, II16a, II16b, II17a, II17b or II18
    WorksheetCell_t partIII15; // CellPercent or CellEmpty, as line II 14
    WorksheetCell_t partIII17; // CellPercent or CellEmpty
    FormLine_t partIIIbox;     // FormLineIII14, III19a, III19b or III20
};

// What the headroom search found.
enum WorksheetHeadroomKind_t : unsigned {
    HeadroomBoxNotChecked, // the box is not checked without a new gift (or no worksheet)
    HeadroomUpTo,          // every gift of 1 cent to largestGift keeps the box, firstLoss loses it
    HeadroomAnyGift,       // every gift up to worksheetLargestGift keeps the box
};

// How large a single gift of a new private donor, received in the final
// year, the organisation can take and keep the box of this year's support
// test checked (Part II line 16a, Part III line 19a).
struct WorksheetHeadroom_t {
    WorksheetPart_t part;
    FormLine_t box; // FormLineII16a or FormLineIII19a
    long finalYear;
    WorksheetHeadroomKind_t kind;
    long largestGift; // cents: HeadroomUpTo as above (0: even one cent loses the box);
                      // HeadroomAnyGift: worksheetLargestGift, in whole dollars the
                      // whole dollars of it; otherwise 0
    // The final year is within the organisation's first five years: the
    // form stops at box 13 (14), and the headroom is that of the support
    // test as if it did not, for information.
    bool firstFiveYears;
    // The worksheet's unit.  In cents largestGift + 1 cent loses the box;
    // in whole dollars largestGift is a whole number of dollars: every gift
    // to the cent up to it keeps the box, and some gift of at most one
    // dollar more loses it.
    WorksheetUnit_t unit;
    long firstLoss; // HeadroomUpTo: the smallest gift, in cents, that loses the box; otherwise 0
};

// Public support at a glance: the trend over the final years that the lists
// fill and the headroom of the chosen final year.
struct WorksheetTrend_t {
    long finalYear;                            // as chosen
    std::vector<WorksheetTrendPoint_t> points; // by final year
    WorksheetHeadroom_t headroom[WorksheetPartCount];
};

// The trend points of every final year from the year of the earliest amount
// in the lists to the year of the latest, within worksheetFirstFinalYear to
// worksheetLastFinalYear, each equal to worksheetCompute(year, firstYear, 0,
// unit); empty when the lists hold no amount in those years.
std::vector<WorksheetTrendPoint_t> worksheetTrendPoints(long firstYear, WorksheetUnit_t unit = WorksheetCents);

// The largest gift G such that worksheetCompute(finalYear, firstYear, g,
// unit) has the Part's box checked for every g from 0 to G cents, found
// exactly: the gift of G + 1 cents loses the box (HeadroomUpTo), unless
// every gift up to worksheetLargestGift keeps it (HeadroomAnyGift).  In
// whole dollars G is the largest whole number of dollars with every gift
// from 0 to G cents keeping the box, and firstLoss, above G and at most G +
// 100, the first gift that loses it.  HeadroomBoxNotChecked when the box is
// not checked without a gift or the final year has no worksheet.  Within the
// first five years (box 13 checked) the search is that of
// worksheetCompute(finalYear, -1, g, unit), marked firstFiveYears.  Reads the
// table, changes nothing, prints nothing.
WorksheetHeadroom_t worksheetHeadroom(WorksheetPart_t part, long finalYear, long firstYear,
                                      WorksheetUnit_t unit = WorksheetCents);

// The trend points and both Parts' headroom for the chosen years, from one
// reading of the table for all of them.
WorksheetTrend_t worksheetTrend(long finalYear, long firstYear, WorksheetUnit_t unit = WorksheetCents);

// The headroom in one line, without a report prefix: "Part II: a single new
// gift of up to $123,456.78 in 2025 keeps line 16a" (in whole dollars "...
// of up to $123,456 in 2025 keeps line 16a on the whole-dollar return;
// $123,456.79 loses it"), written into pOut of size bytes.
const char* worksheetHeadroomText(char* pOut, size_t size, const WorksheetHeadroom_t& headroom);

// Writes the headroom and the table "Public support by final year" of the
// Parts shown (both, or the one chosen) through messagesSendToReport, to
// close the worksheet section.
void worksheetPrintTrend(const WorksheetTrend_t& trend, ScheduleParts_t parts = ScheduleBothParts);

#endif
