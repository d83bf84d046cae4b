// The Schedule A worksheet's computation: every line of Part II and Part III
// by the rules of the IRS instructions, from the donor table.
//
// The form lines are a table, one row per line in form order: its part, number
// and caption and how it is formed (from the amounts of some kinds of funding
// source, as a sum or difference of other lines, as a percentage, as a box and
// its test).  The kinds are a second table (worksheet_internal.h): which are
// gifts, which the two-percent limit of Part II line 5 takes, which may become
// substantial contributors, which are disqualified persons and which receipts
// line 7b tests.  A line is formed when first needed, from the sums of the
// kinds and from what the names answer through a reader (WorksheetNames):
// the excesses over the limits of lines 5 and 7b and the amounts of
// disqualified persons, each limit formed here from the lines before it.
// The readers (worksheetnames.cpp, which also makes the worksheet of a final
// year from the table) walk every name, or answer from the table read once;
// the forming is the same.  Every sum is in whole cents; every
// test compares exact ratios of cents.  In whole dollars the cells that sum
// amounts are entered rounded (their exact sums kept beside them), and every
// other line is formed from what was entered, by the same rules.  A new gift
// changes only this year's figures, so worksheetPrepare forms last year's
// once and worksheetComputeGift forms this year's for a gift.
#include "worksheet.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "donortable.h"
#include "messages.h"
#include "settings.h"
#include "worksheet_internal.h"

namespace {

constexpr int columnF = worksheetColumnF;
constexpr long receiptFloor = worksheetReceiptFloor;
using KindRule = WorksheetKindRule;

constexpr unsigned kind(FundingSource_t source) { return 1u << source; }

constexpr unsigned kindsWhere(bool KindRule::*flag) {
    unsigned kinds = 0;
    for (unsigned k = 0; k < SourceCount; ++k)
        if (worksheetKindRules[k].*flag) kinds |= 1u << k;
    return kinds;
}

constexpr unsigned giftKinds = kindsWhere(&KindRule::gift);
constexpr unsigned receiptKinds = kindsWhere(&KindRule::receipt);

// How a form line is formed (worksheet.h tells the workbook writer too),
// by the short names of this file.
using Formation = WorksheetFormation_t;
constexpr Formation Years = FormedYears, FromKinds = FormedFromKinds, FromKindsNoLoss = FormedFromKindsNoLoss,
                    KindsOverWindow = FormedKindsOverWindow, SumOfLines = FormedSumOfLines,
                    Difference = FormedDifference, OverTwoPercent = FormedOverTwoPercent,
                    FromDisqualified = FormedFromDisqualified, OverOnePercent = FormedOverOnePercent,
                    Percentage = FormedPercentage, LastYears = FormedLastYears, Box = FormedBox;
using BoxTest = WorksheetBoxTest_t;
constexpr BoxTest NoBox = BoxTestNone, FirstFiveYears = BoxTestFirstFiveYears, ThisYear = BoxTestThisYear,
                  LastYear = BoxTestLastYear, NoOtherBox = BoxTestNoOtherBox;
using Compare = WorksheetCompare_t;
constexpr Compare AtLeast = CompareAtLeast, Above = CompareAbove, AtMost = CompareAtMost;
using RatioTest = WorksheetRatioTest_t;
constexpr RatioTest noTest = {FormLineCount, FormLineCount, AtLeast, 0};
constexpr int maxOperands = worksheetMaxOperands;
using Formed = WorksheetFormed_t;

constexpr Formed formed(Formation how, unsigned kinds, std::initializer_list<FormLine_t> operands, BoxTest test = NoBox,
                        RatioTest first = noTest, RatioTest second = noTest) {
    Formed result = {
        how, kinds, {FormLineCount, FormLineCount, FormLineCount, FormLineCount, FormLineCount}, test, {first, second}};
    int i = 0;
    for (FormLine_t line : operands) result.operands[i++] = line;
    return result;
}
constexpr Formed years() { return formed(Years, 0, {}); }
constexpr Formed fromKinds(unsigned kinds) { return formed(FromKinds, kinds, {}); }
constexpr Formed fromKindsNoLoss(unsigned kinds) { return formed(FromKindsNoLoss, kinds, {}); }
constexpr Formed kindsOverWindow(unsigned kinds) { return formed(KindsOverWindow, kinds, {}); }
constexpr Formed sum(std::initializer_list<FormLine_t> lines) { return formed(SumOfLines, 0, lines); }
constexpr Formed difference(FormLine_t a, FormLine_t b) { return formed(Difference, 0, {a, b}); }
constexpr Formed overTwoPercent(FormLine_t support) { return formed(OverTwoPercent, 0, {support}); }
constexpr Formed fromDisqualified(std::initializer_list<FormLine_t> lines) {
    return formed(FromDisqualified, 0, lines);
}
constexpr Formed overOnePercent(unsigned kinds, FormLine_t support) { return formed(OverOnePercent, kinds, {support}); }
constexpr Formed percentage(FormLine_t portion, FormLine_t base) { return formed(Percentage, 0, {portion, base}); }
constexpr Formed lastYears(FormLine_t line) { return formed(LastYears, 0, {line}); }
constexpr Formed box(BoxTest test, RatioTest first = noTest, RatioTest second = noTest) {
    return formed(Box, 0, {}, test, first, second);
}
constexpr RatioTest ratio(FormLine_t numerator, Compare compare, long times, FormLine_t denominator) {
    return {numerator, denominator, compare, times};
}

struct FormRow {
    FormLine_t line;
    FormLineText_t text;
    Formed formed;
};

constexpr WorksheetPart_t II = WorksheetPartII;
constexpr WorksheetPart_t III = WorksheetPartIII;

constexpr FormRow formRows[] = {
    {FormLineIIyear, {II, "year", "Calendar year"}, years()},
    {FormLineII1, {II, "1", "Gifts, grants, contributions and membership fees received"}, fromKinds(giftKinds)},
    {FormLineII2, {II, "2", "Tax revenues levied for the organization's benefit"}, fromKinds(kind(SourceTax))},
    {FormLineII3,
     {II, "3", "Services or facilities furnished by a governmental unit free of charge"},
     fromKinds(kind(SourceFreeUse))},
    {FormLineII4, {II, "4", "Total (lines 1 through 3)"}, sum({FormLineII1, FormLineII2, FormLineII3})},
    {FormLineII5, {II, "5", "Contributions over 2% of line 11, column (f)"}, overTwoPercent(FormLineII11)},
    {FormLineII6, {II, "6", "Public support (line 4 less line 5)"}, difference(FormLineII4, FormLineII5)},
    {FormLineII7, {II, "7", "Amounts from line 4"}, sum({FormLineII4})},
    {FormLineII8,
     {II, "8", "Gross income from interest, dividends, rents, royalties"},
     fromKinds(kind(SourceInvestment))},
    {FormLineII9,
     {II, "9", "Net income from unrelated business activities"},
     fromKindsNoLoss(kind(SourceUnrelatedBusiness) | kind(SourceOldBusiness))},
    {FormLineII10, {II, "10", "Other income"}, fromKinds(kind(SourceOtherIncome))},
    {FormLineII11,
     {II, "11", "Total support (lines 7 through 10)"},
     sum({FormLineII7, FormLineII8, FormLineII9, FormLineII10})},
    {FormLineII12, {II, "12", "Gross receipts from related activities"}, kindsOverWindow(receiptKinds)},
    {FormLineII13, {II, "13", "First five years"}, box(FirstFiveYears)},
    {FormLineII14, {II, "14", "Public support percentage"}, percentage(FormLineII6, FormLineII11)},
    {FormLineII15, {II, "15", "Public support percentage from last year"}, lastYears(FormLineII14)},
    {FormLineII16a,
     {II, "16a", "33 1/3% support test - this year"},
     box(ThisYear, ratio(FormLineII6, AtLeast, 3, FormLineII11))},
    {FormLineII16b,
     {II, "16b", "33 1/3% support test - last year"},
     box(LastYear, ratio(FormLineII6, AtLeast, 3, FormLineII11))},
    {FormLineII17a,
     {II, "17a", "10% facts-and-circumstances test - this year"},
     box(ThisYear, ratio(FormLineII6, AtLeast, 10, FormLineII11))},
    {FormLineII17b,
     {II, "17b", "10% facts-and-circumstances test - last year"},
     box(LastYear, ratio(FormLineII6, AtLeast, 10, FormLineII11))},
    {FormLineII18, {II, "18", "Private foundation"}, box(NoOtherBox)},

    {FormLineIIIyear, {III, "year", "Calendar year"}, years()},
    {FormLineIII1, {III, "1", "Gifts, grants, contributions and membership fees received"}, fromKinds(giftKinds)},
    {FormLineIII2,
     {III, "2", "Gross receipts from admissions, merchandise sold, services or facilities"},
     fromKinds(kind(SourceAdmissions) | kind(SourceSales) | kind(SourceRevenue))},
    {FormLineIII3,
     {III, "3", "Gross receipts from activities that are not an unrelated business"},
     fromKinds(kind(SourceNotUnrelated))},
    {FormLineIII4, {III, "4", "Tax revenues levied for the organization's benefit"}, fromKinds(kind(SourceTax))},
    {FormLineIII5,
     {III, "5", "Services or facilities furnished by a governmental unit free of charge"},
     fromKinds(kind(SourceFreeUse))},
    {FormLineIII6,
     {III, "6", "Total (lines 1 through 5)"},
     sum({FormLineIII1, FormLineIII2, FormLineIII3, FormLineIII4, FormLineIII5})},
    {FormLineIII7a,
     {III, "7a", "Amounts on lines 1 to 3 from disqualified persons"},
     fromDisqualified({FormLineIII1, FormLineIII2, FormLineIII3})},
    {FormLineIII7b,
     {III, "7b", "Receipts of others over the larger of $5,000 and 1% of line 13"},
     overOnePercent(receiptKinds, FormLineIII13)},
    {FormLineIII7c, {III, "7c", "Add lines 7a and 7b"}, sum({FormLineIII7a, FormLineIII7b})},
    {FormLineIII8, {III, "8", "Public support (line 6 less line 7c)"}, difference(FormLineIII6, FormLineIII7c)},
    {FormLineIII9, {III, "9", "Amounts from line 6"}, sum({FormLineIII6})},
    {FormLineIII10a,
     {III, "10a", "Gross income from interest, dividends, rents, royalties"},
     fromKinds(kind(SourceInvestment))},
    {FormLineIII10b, {III, "10b", "Unrelated business taxable income"}, fromKindsNoLoss(kind(SourceUnrelatedBusiness))},
    {FormLineIII10c, {III, "10c", "Add lines 10a and 10b"}, sum({FormLineIII10a, FormLineIII10b})},
    {FormLineIII11,
     {III, "11", "Net income from unrelated business activities not in line 10b"},
     fromKindsNoLoss(kind(SourceOldBusiness))},
    {FormLineIII12, {III, "12", "Other income"}, fromKinds(kind(SourceOtherIncome))},
    {FormLineIII13,
     {III, "13", "Total support (lines 9, 10c, 11 and 12)"},
     sum({FormLineIII9, FormLineIII10c, FormLineIII11, FormLineIII12})},
    {FormLineIII14, {III, "14", "First five years"}, box(FirstFiveYears)},
    {FormLineIII15, {III, "15", "Public support percentage"}, percentage(FormLineIII8, FormLineIII13)},
    {FormLineIII16, {III, "16", "Public support percentage from last year"}, lastYears(FormLineIII15)},
    {FormLineIII17, {III, "17", "Investment income percentage"}, percentage(FormLineIII10c, FormLineIII13)},
    {FormLineIII18, {III, "18", "Investment income percentage from last year"}, lastYears(FormLineIII17)},
    {FormLineIII19a,
     {III, "19a", "33 1/3% support tests - this year"},
     box(ThisYear, ratio(FormLineIII8, Above, 3, FormLineIII13), ratio(FormLineIII10c, AtMost, 3, FormLineIII13))},
    {FormLineIII19b,
     {III, "19b", "33 1/3% support tests - last year"},
     box(LastYear, ratio(FormLineIII8, Above, 3, FormLineIII13), ratio(FormLineIII10c, AtMost, 3, FormLineIII13))},
    {FormLineIII20, {III, "20", "Private foundation"}, box(NoOtherBox)},
};

constexpr bool inFormOrder() {
    if (sizeof formRows / sizeof formRows[0] != FormLineCount) return false;
    for (unsigned i = 0; i < FormLineCount; ++i)
        if (formRows[i].line != i) return false;
    return true;
}
static_assert(inFormOrder(), "one row per form line, in the order of FormLine_t");

constexpr WorksheetCell_t emptyCell = {CellEmpty, 0};

WorksheetCell_t amountCell(long cents) { return {CellAmount, cents}; }

// Whether a line is formed from the sums of the kinds alone, no name tested
// on its own: the lines that the limits of lines 5 and 7b are shares of, so
// that the limits are known before any name is.
constexpr bool fromKindSums(FormLine_t line) {
    const Formed& how = formRows[line].formed;
    switch (how.how) {
    case Years:
    case FromKinds:
    case FromKindsNoLoss:
    case KindsOverWindow: return true;
    case SumOfLines:
    case Difference:
        for (FormLine_t operand : how.operands)
            if (operand != FormLineCount && !fromKindSums(operand)) return false;
        return true;
    default: return false;
    }
}
static_assert(fromKindSums(formRows[FormLineII5].formed.operands[0]) &&
                  fromKindSums(formRows[FormLineIII7b].formed.operands[0]),
              "the limits of lines 5 and 7b come from the sums of the kinds");

// Whether no name of the kinds is ever a disqualified person, nor the new
// donor one of them: the receipts line 7b tests stand alone.
constexpr bool neverDisqualified(unsigned kinds) {
    if (kinds & kind(SourceDonor)) return false;
    for (unsigned k = 0; k < SourceCount; ++k)
        if ((kinds & (1u << k)) && worksheetKindRules[k].mayBeDisqualified()) return false;
    return true;
}
static_assert(neverDisqualified(formRows[FormLineIII7b].formed.kinds), "line 7b tests no disqualified person");

// portion / base in hundredths of a percent, rounded half away from zero;
// empty when base is not above zero.
WorksheetCell_t percentCell(long portion, long base) {
    if (base <= 0) return emptyCell;
    __int128 scaled = static_cast<__int128>(portion) * 10000;
    __int128 hundredths = scaled / base, rest = scaled % base;
    if (2 * (rest < 0 ? -rest : rest) >= base) hundredths += scaled < 0 ? -1 : 1;
    if (hundredths > LONG_MAX) hundredths = LONG_MAX;
    if (hundredths < LONG_MIN) hundredths = LONG_MIN;
    return {CellPercent, static_cast<long>(hundredths)};
}

bool holds(const RatioTest& test, const WorksheetFigures_t& figures) {
    long numerator = figures.lines[test.numerator][columnF].value;
    long denominator = figures.lines[test.denominator][columnF].value;
    if (denominator <= 0) return false;
    __int128 scaled = static_cast<__int128>(numerator) * test.times;
    switch (test.compare) {
    case AtLeast: return scaled >= denominator;
    case Above: return scaled > denominator;
    case AtMost: return scaled <= denominator;
    }
    return false;
}

// The line that shows the ratio of a test as a percentage.
constexpr FormLine_t percentageLine(const RatioTest& test) {
    for (const FormRow& row : formRows)
        if (row.formed.how == Percentage && row.formed.operands[0] == test.numerator &&
            row.formed.operands[1] == test.denominator)
            return row.line;
    return FormLineCount;
}

constexpr bool sameRatios(const Formed& a, const Formed& b) {
    for (int k = 0; k < 2; ++k)
        if (a.ratios[k].numerator != b.ratios[k].numerator || a.ratios[k].denominator != b.ratios[k].denominator ||
            a.ratios[k].compare != b.ratios[k].compare || a.ratios[k].times != b.ratios[k].times)
            return false;
    return true;
}

// The box of this year's test that a box of last year's test repeats for
// last year (16a for 16b).
constexpr FormLine_t thisYearsTwin(const FormRow& row) {
    for (const FormRow& twin : formRows)
        if (twin.text.part == row.text.part && twin.formed.how == Box && twin.formed.test == ThisYear &&
            sameRatios(twin.formed, row.formed))
            return twin.line;
    return FormLineCount;
}

// Every test of last year has its percentage line and its twin.
constexpr bool lastYearsTestsPaired() {
    for (const FormRow& row : formRows) {
        if (row.formed.how != Box || row.formed.test != LastYear) continue;
        if (thisYearsTwin(row) == FormLineCount) return false;
        for (const RatioTest& test : row.formed.ratios)
            if (test.numerator != FormLineCount && percentageLine(test) == FormLineCount) return false;
    }
    return true;
}
static_assert(lastYearsTestsPaired(), "each box of last year's test has this year's twin and its percentages");

enum Decision {
    Holds,
    Fails,
    AtEdge, // some ratio that rounds to the percentage meets the test, some does not
};

// A test decided on a percentage in hundredths, rounded half away from
// zero from the ratio r: 10000 r lies within half a hundredth of it.  The
// test is r x times against 1, so 2 x 10000 r x times against 20000, where
// 2 x 10000 r x times lies from (2p - 1) times to (2p + 1) times.
Decision onPercentage(const RatioTest& test, long hundredths) {
    __int128 low = (2 * static_cast<__int128>(hundredths) - 1) * test.times;
    __int128 high = (2 * static_cast<__int128>(hundredths) + 1) * test.times;
    constexpr long bound = 20000;
    switch (test.compare) {
    case AtLeast: return low >= bound ? Holds : high <= bound ? Fails : AtEdge;
    case Above: return low > bound ? Holds : high <= bound ? Fails : AtEdge;
    case AtMost: return high <= bound ? Holds : low > bound ? Fails : AtEdge;
    }
    return Fails;
}

// The limit of line 7b in a year: the larger of $5,000 and 1% of the year's
// support, truncated to the cent.
struct ReceiptLimit {
    long onePercent, limit;
};

// The figures of one final year, each line formed when first needed, with
// the statements that list the names behind them or without them.
class Figures {
public:
    Figures(long firstYear, WorksheetUnit_t unit, WorksheetNames& names, bool statements,
            const WorksheetFigures_t* pLastYear, const WorksheetFiled_t* pFiled, WorksheetFigures_t& out)
        : firstYear(firstYear), unit(unit), names(names), statements(statements), pLastYear(pLastYear),
          pFiled(pFiled), out(out), kindSums(names.kindSums) {}

    void formAll() {
        for (unsigned line = 0; line < FormLineCount; ++line) need(static_cast<FormLine_t>(line));
    }

    // Line 5's limit: 2% of the (f) of its support line, truncated to the cent.
    long twoPercentLimit() { return columnOf(formRows[FormLineII5].formed.operands[0], columnF) / 50; }
    ReceiptLimit receiptLimit(int column) {
        long onePercent = columnOf(formRows[FormLineIII7b].formed.operands[0], column) / 100;
        return {onePercent, onePercent > receiptFloor ? onePercent : receiptFloor};
    }

private:
    long firstYear;
    WorksheetUnit_t unit;
    WorksheetNames& names;
    bool statements; // the lists of names behind lines 5, 7a and 7b are wanted
    const WorksheetFigures_t* pLastYear; // null: these are last year's figures
    const WorksheetFiled_t* pFiled;      // last year's return as filed; null: none
    WorksheetFigures_t& out;
    const long (&kindSums)[SourceCount][windowYears]; // the amounts of each kind, (a) to (e)
    bool formedYet[FormLineCount] = {};
    bool entered[FormLineCount][worksheetColumns] = {}; // a cell entered from a sum of amounts

    // The cell of a line that sums amounts of the lists, exact in cents:
    // as entered on the return, its exact sum kept.
    WorksheetCell_t enter(FormLine_t line, int column, long exact) {
        entered[line][column] = true;
        out.exactCents[line][column] = exact;
        return amountCell(unit == WorksheetWholeDollars ? worksheetWholeDollars(exact) : exact);
    }

    WorksheetCell_t* need(FormLine_t line) {
        if (!formedYet[line]) {
            formedYet[line] = true;
            form(formRows[line]);
        }
        return out.lines[line];
    }
    long columnOf(FormLine_t line, int column) { return need(line)[column].value; }
    long year(int column) const { return out.finalYear - (windowYears - 1) + column; }

    void form(const FormRow& row);
    void formFromKinds(const FormRow& row, WorksheetCell_t* cells);
    void formOverWindow(const FormRow& row, WorksheetCell_t* cells);
    void formSum(const Formed& how, WorksheetCell_t* cells);
    WorksheetCell_t overTwoPercent(const FormRow& row);
    void formFromDisqualified(const FormRow& row, WorksheetCell_t* cells);
    void formOverOnePercent(const FormRow& row, WorksheetCell_t* cells);
    void sumColumnF(WorksheetCell_t* cells);
    WorksheetCell_t boxCell(const FormRow& row);
    bool filedTestHolds(const FormRow& row);
    bool filedHas(const FormRow& row) const { return pFiled != nullptr && pFiled->hasPart[row.text.part]; }
    bool earlierBoxChecked(const FormRow& row);
    bool stoppedBefore(const FormRow& row);
};

void Figures::form(const FormRow& row) {
    WorksheetCell_t* cells = out.lines[row.line];
    for (int c = 0; c < worksheetColumns; ++c) cells[c] = emptyCell;
    if (stoppedBefore(row)) return;
    const Formed& how = row.formed;
    switch (how.how) {
    case Years:
        for (int c = 0; c < windowYears; ++c) cells[c] = {CellYear, year(c)};
        break;
    case FromKinds:
    case FromKindsNoLoss: formFromKinds(row, cells); break;
    case KindsOverWindow: formOverWindow(row, cells); break;
    case SumOfLines: formSum(how, cells); break;
    case Difference:
        cells[columnF] = amountCell(columnOf(how.operands[0], columnF) - columnOf(how.operands[1], columnF));
        break;
    case OverTwoPercent: cells[columnF] = overTwoPercent(row); break;
    case FromDisqualified: formFromDisqualified(row, cells); break;
    case OverOnePercent: formOverOnePercent(row, cells); break;
    case Percentage:
        cells[columnF] = percentCell(columnOf(how.operands[0], columnF), columnOf(how.operands[1], columnF));
        break;
    case LastYears:
        if (filedHas(row))
            cells[columnF] = pFiled->lines[how.operands[0]][columnF];
        else if (pLastYear)
            cells[columnF] = pLastYear->lines[how.operands[0]][columnF];
        break;
    case Box: cells[columnF] = boxCell(row); break;
    }
    // A cell formed from other lines is as exact as the figures it adds.
    for (int c = 0; c < worksheetColumns; ++c)
        if (!entered[row.line][c]) out.exactCents[row.line][c] = cells[c].value;
}

// Column (f) of a line with columns (a) to (e): their sum as entered.
void Figures::sumColumnF(WorksheetCell_t* cells) {
    long total = 0;
    for (int c = 0; c < windowYears; ++c) total += cells[c].value;
    cells[columnF] = amountCell(total);
}

void Figures::formFromKinds(const FormRow& row, WorksheetCell_t* cells) {
    const Formed& how = row.formed;
    for (int c = 0; c < windowYears; ++c) {
        long amount = 0;
        for (unsigned k = 0; k < SourceCount; ++k)
            if (how.kinds & kind(static_cast<FundingSource_t>(k))) amount += kindSums[k][c];
        if (how.how == FromKindsNoLoss && amount < 0) amount = 0;
        cells[c] = enter(row.line, c, amount);
    }
    sumColumnF(cells);
}

void Figures::formOverWindow(const FormRow& row, WorksheetCell_t* cells) {
    long amount = 0;
    for (int c = 0; c < windowYears; ++c)
        for (unsigned k = 0; k < SourceCount; ++k)
            if (row.formed.kinds & kind(static_cast<FundingSource_t>(k))) amount += kindSums[k][c];
    cells[columnF] = enter(row.line, columnF, amount);
}

void Figures::formSum(const Formed& how, WorksheetCell_t* cells) {
    for (int c = 0; c < worksheetColumns; ++c) {
        long amount = 0;
        for (int k = 0; k < maxOperands && how.operands[k] != FormLineCount; ++k)
            amount += columnOf(how.operands[k], c);
        cells[c] = amountCell(amount);
    }
}

// Line 5: the sum of each limited name's excess over 2% of the support line's
// (f), listed in overTwoPercent, entered once.
WorksheetCell_t Figures::overTwoPercent(const FormRow& row) {
    return enter(row.line, columnF, names.overLimit(twoPercentLimit(), statements ? &out.overTwoPercent : nullptr));
}

// Line 7a: the amounts of disqualified persons on the operand lines (by the
// lines' kinds), a substantial contributor's from its year on; each person
// listed in disqualified, each year's sum entered.
void Figures::formFromDisqualified(const FormRow& row, WorksheetCell_t* cells) {
    long sums[windowYears] = {};
    names.fromDisqualified(sums, statements ? &out.disqualified : nullptr);
    for (int c = 0; c < windowYears; ++c) cells[c] = enter(row.line, c, sums[c]);
    sumColumnF(cells);
}

// Line 7b: per year, each payer's receipts over the larger of $5,000 and 1%
// of that year's support line, listed in largeReceipts, each year's sum
// entered.
void Figures::formOverOnePercent(const FormRow& row, WorksheetCell_t* cells) {
    for (int c = 0; c < windowYears; ++c) {
        ReceiptLimit limit = receiptLimit(c);
        cells[c] = enter(row.line, c,
                         names.receiptsOver(c, limit.onePercent, limit.limit, statements ? &out.largeReceipts : nullptr));
    }
    sumColumnF(cells);
}

WorksheetCell_t Figures::boxCell(const FormRow& row) {
    if (pLastYear == nullptr) return emptyCell; // decided for the final year only
    bool checked = false;
    const Formed& how = row.formed;
    switch (how.test) {
    case NoBox: break;
    case FirstFiveYears:
        checked = firstYear != -1 && static_cast<__int128>(out.finalYear) - firstYear < windowYears;
        break;
    case LastYear:
        if (filedHas(row)) {
            checked = filedTestHolds(row);
            break;
        }
        [[fallthrough]]; // on the figures recomputed for last year
    case ThisYear:
        checked = true;
        for (const RatioTest& test : how.ratios) {
            if (test.numerator == FormLineCount) break;
            need(test.numerator);
            need(test.denominator);
            checked = checked && holds(test, how.test == ThisYear ? out : *pLastYear);
        }
        break;
    case NoOtherBox: checked = true; break;
    }
    return {CellBox, checked && !earlierBoxChecked(row) ? 1L : 0L};
}

// Last year's test of a box decided on the percentages of last year's
// return (see worksheetCompute).
bool Figures::filedTestHolds(const FormRow& row) {
    bool atEdge = false;
    for (const RatioTest& test : row.formed.ratios) {
        if (test.numerator == FormLineCount) break;
        const WorksheetCell_t& filed = pFiled->lines[percentageLine(test)][columnF];
        if (filed.kind != CellPercent) return false;
        switch (onPercentage(test, filed.value)) {
        case Fails: return false;
        case AtEdge: atEdge = true; break;
        case Holds: break;
        }
    }
    if (!atEdge) return true;
    out.decidedOnFiledBox.push_back(row.line);
    return pFiled->lines[thisYearsTwin(row)][columnF].value == 1;
}

// Whether the row comes after its Part's first-five-years box and that box
// is checked: the form says to stop there, so the row stays empty.
bool Figures::stoppedBefore(const FormRow& row) {
    if (pLastYear == nullptr) return false; // last year's boxes are not decided
    for (unsigned line = 0; line < row.line; ++line) {
        const FormRow& earlier = formRows[line];
        if (earlier.text.part == row.text.part && earlier.formed.how == Box && earlier.formed.test == FirstFiveYears)
            return need(earlier.line)[columnF].value == 1;
    }
    return false;
}

bool Figures::earlierBoxChecked(const FormRow& row) {
    for (unsigned line = 0; line < row.line; ++line) {
        const FormRow& earlier = formRows[line];
        if (earlier.text.part == row.text.part && earlier.formed.how == Box && need(earlier.line)[columnF].value)
            return true;
    }
    return false;
}

// The figures of finalYear with the new gift that names answers for, and
// with last year's return as filed when pFiled is not null.
void computeFigures(WorksheetNames& names, long finalYear, long firstYear, WorksheetUnit_t unit, bool statements,
                    const WorksheetFigures_t* pLastYear, const WorksheetFiled_t* pFiled, WorksheetFigures_t& figures) {
    figures.finalYear = finalYear;
    figures.giftsToDate = names.giftsToDate;
    if (statements) names.listNames(figures);
    Figures(firstYear, unit, names, statements, pLastYear, pFiled, figures).formAll();
}

// A reader that knows the sums of the kinds alone, for the lines formed from
// them; no name is ever asked about (fromKindSums).
class KindSumsOnly final : public WorksheetNames {
public:
    explicit KindSumsOnly(const long (&sums)[SourceCount][windowYears]) {
        for (unsigned k = 0; k < SourceCount; ++k)
            for (int c = 0; c < windowYears; ++c) kindSums[k][c] = sums[k][c];
    }
    long overLimit(long, std::vector<WorksheetExcess_t>*) override { return 0; }
    void fromDisqualified(long*, std::vector<WorksheetDisqualified_t>*) override {}
    long receiptsOver(int, long, long, std::vector<WorksheetLargeReceipt_t>*) override { return 0; }
    void listNames(WorksheetFigures_t&) override {}
};

} // namespace

unsigned worksheetLineKinds(FormLine_t line) {
    const Formed& how = formRows[line < FormLineCount ? static_cast<unsigned>(line) : 0u].formed;
    if (how.how != FromDisqualified) return how.kinds;
    unsigned kinds = 0;
    for (int k = 0; k < maxOperands && how.operands[k] != FormLineCount; ++k)
        kinds |= formRows[how.operands[k]].formed.kinds;
    return kinds;
}

WorksheetLimits worksheetLimits(long finalYear, WorksheetUnit_t unit, const long (&kindSums)[SourceCount][windowYears]) {
    KindSumsOnly names(kindSums);
    WorksheetFigures_t figures{};
    figures.finalYear = finalYear;
    Figures formed(-1, unit, names, false, nullptr, nullptr, figures);
    WorksheetLimits limits{};
    limits.line5 = formed.twoPercentLimit();
    for (int c = 0; c < windowYears; ++c) limits.line7b[c] = formed.receiptLimit(c).limit;
    return limits;
}

WorksheetPreparation_t worksheetPrepare(const WorksheetSource& source, long finalYear, long firstYear,
                                        WorksheetUnit_t unit, bool statements, const WorksheetFiled_t* pFiled) {
    bool ofLastYear = pFiled != nullptr && pFiled->finalYear == finalYear - 1;
    WorksheetPreparation_t prepared{Worksheet_t{}, &source, ofLastYear ? pFiled : nullptr};
    Worksheet_t& sheet = prepared.sheet;
    sheet.firstYear = firstYear;
    sheet.unit = unit;
    sheet.fiscalStart = settings.fiscalStart;
    for (FormLine_t& box : sheet.exactCentsBox) box = FormLineCount;
    sheet.earliestYear = source.earliestYear;
    sheet.latestYear = source.latestYear;
    sheet.thisYear.finalYear = finalYear;
    sheet.lastYear.finalYear = -1;
    if (finalYear < worksheetFirstFinalYear || finalYear > worksheetLastFinalYear) return prepared;
    sheet.computed = true;
    // The new gift falls in the final year, after every year of last year's
    // figures, so they are computed without it.
    std::unique_ptr<WorksheetNames> lastYearsNames = source.names(finalYear - 1, 0, statements);
    computeFigures(*lastYearsNames, finalYear - 1, firstYear, unit, statements, nullptr, nullptr, sheet.lastYear);
    return prepared;
}

Worksheet_t worksheetComputeGift(const WorksheetPreparation_t& prepared, long newGift, bool statements,
                                 WorksheetTally* pTally) {
    Worksheet_t sheet = prepared.sheet;
    sheet.newGift = newGift < 0 ? 0 : newGift > worksheetLargestGift ? worksheetLargestGift : newGift;
    if (!sheet.computed) return sheet;
    std::unique_ptr<WorksheetNames> names =
        prepared.pSource->names(sheet.thisYear.finalYear, sheet.newGift, statements);
    computeFigures(*names, sheet.thisYear.finalYear, sheet.firstYear, sheet.unit, statements, &sheet.lastYear,
                   prepared.pFiled, sheet.thisYear);
    if (pTally) *pTally = names->tally;
    return sheet;
}

Worksheet_t worksheetFromSource(const WorksheetSource& source, long finalYear, long firstYear, long newGift,
                                WorksheetUnit_t unit, const WorksheetFiled_t* pFiled) {
    Worksheet_t sheet =
        worksheetComputeGift(worksheetPrepare(source, finalYear, firstYear, unit, true, pFiled), newGift, true);
    if (unit == WorksheetWholeDollars && sheet.computed) {
        Worksheet_t exact = worksheetComputeGift(
            worksheetPrepare(source, finalYear, firstYear, WorksheetCents, false, pFiled), newGift, false);
        for (unsigned part = 0; part < WorksheetPartCount; ++part)
            sheet.exactCentsBox[part] = worksheetCheckedBox(exact.thisYear, static_cast<WorksheetPart_t>(part));
    }
    return sheet;
}

CellKind_t worksheetCellKind(FormLine_t line, int column) {
    if (line >= FormLineCount || column < 0 || column >= worksheetColumns) return CellEmpty;
    bool f = column == columnF;
    switch (formRows[line].formed.how) {
    case Years: return f ? CellEmpty : CellYear;
    case FromKinds:
    case FromKindsNoLoss:
    case SumOfLines:
    case FromDisqualified:
    case OverOnePercent: return CellAmount;
    case KindsOverWindow:
    case Difference:
    case OverTwoPercent: return f ? CellAmount : CellEmpty;
    case Percentage:
    case LastYears: return f ? CellPercent : CellEmpty;
    case Box: return f ? CellBox : CellEmpty;
    }
    return CellEmpty;
}

FormLine_t worksheetLineOf(WorksheetPart_t part, const char* pNumber) {
    for (const FormRow& row : formRows)
        if (row.text.part == part && pNumber != nullptr && messagesAsciiCompare(row.text.number, pNumber, SIZE_MAX) == 0)
            return row.line;
    return FormLineCount;
}

long worksheetWholeDollars(long cents) {
    long dollars = cents / 100, rest = cents % 100;
    if (rest >= 50) ++dollars;
    if (rest <= -50) --dollars;
    return dollars * 100;
}

const FormLineText_t& worksheetLineText(FormLine_t line) {
    return formRows[line < FormLineCount ? static_cast<unsigned>(line) : 0u].text;
}

const WorksheetFormed_t& worksheetLineFormed(FormLine_t line) {
    return formRows[line < FormLineCount ? static_cast<unsigned>(line) : 0u].formed;
}

bool worksheetKindLimited(FundingSource_t kind) { return kind < SourceCount && worksheetKindRules[kind].limited; }

bool worksheetKindReceiptTested(FundingSource_t kind) { return kind < SourceCount && worksheetKindRules[kind].receipt; }

FormLine_t worksheetCheckedBox(const WorksheetFigures_t& figures, WorksheetPart_t part) {
    for (const FormRow& row : formRows) {
        const WorksheetCell_t& cell = figures.lines[row.line][columnF];
        if (row.text.part == part && cell.kind == CellBox && cell.value == 1) return row.line;
    }
    return FormLineCount;
}

bool worksheetStopped(const WorksheetFigures_t& figures, WorksheetPart_t part) {
    for (const FormRow& row : formRows)
        if (row.text.part == part && row.formed.how == Box && row.formed.test == FirstFiveYears)
            return figures.lines[row.line][columnF].value == 1;
    return false;
}
