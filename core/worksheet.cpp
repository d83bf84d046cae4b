// The Schedule A worksheet's computation: every line of Part II and Part III
// by the rules of the IRS instructions, from the donor table.
//
// The form lines are a table, one row per line in form order: its part, number
// and caption and how it is formed (from the amounts of some kinds of funding
// source, as a sum or difference of other lines, as a percentage, as a box and
// its test).  The kinds are a second table: which are gifts, which the
// two-percent limit of Part II line 5 takes, which may become substantial
// contributors, which are disqualified persons and which receipts line 7b
// tests.  Amounts are read as allDonors[i].yearTotals[year - 1900] of the names
// below numberOfDonors, up to the first empty name.  Every sum is in whole
// cents; every test compares exact ratios of cents.  In whole dollars the
// cells that sum amounts are entered rounded (their exact sums kept beside
// them), and every other line is formed from what was entered, by the same
// rules.  A new gift changes only
// this year's figures and the standing of the names not substantial
// contributors before the final year, so worksheetPrepare reads the table once
// and worksheetComputeGift forms this year's figures for a gift.
#include "worksheet.h"

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <memory>

#include "donortable.h"
#include "persons.h"
#include "settings.h"

namespace {

constexpr int columnF = worksheetColumnF;
constexpr long contributorFloor = worksheetContributorFloor;
constexpr long receiptFloor = worksheetReceiptFloor;

// What the worksheet makes of each kind of funding source.
struct KindRule {
    bool gift;        // line 1 of both Parts
    bool limited;     // Part II line 5 limits its gifts, each name as one person
    bool contributor; // may become a substantial contributor
    bool base;        // counts in the base of the substantial-contributor test
    bool receipt;     // Part III line 7b tests each year's receipts of each name
    // The list of names and their amounts that its names are in, for the
    // statements of Part VI: the unusual grants (on no line) and the other
    // income (Part II line 10, Part III line 12).
    std::vector<WorksheetNamedAmounts_t> WorksheetFigures_t::*listedIn;
    const char* role; // disqualified by its kind (Part III line 7a): the word for it
};

constexpr auto unusual = &WorksheetFigures_t::unusualGrants;
constexpr auto other = &WorksheetFigures_t::otherIncome;

constexpr KindRule worksheetKindRules[] = {
    // gift, limited, contributor, base, receipt, listedIn, role
    {true, true, true, true, false, nullptr, nullptr},     // SourceDonor
    {true, false, false, true, false, nullptr, nullptr},   // SourceGovernment: never limited
    {true, false, false, true, false, nullptr, nullptr},   // SourceCharity: never limited
    {true, true, false, true, false, nullptr, nullptr},    // SourceDAF: limited as one person
    {true, true, true, true, false, nullptr, nullptr},     // SourceDAFsingleDonor
    {true, true, false, true, false, nullptr, "officer"},  // SourceOfficer
    {true, true, false, true, false, nullptr, "director"}, // SourceDirector
    {true, true, false, true, false, nullptr, "trustee"},  // SourceTrustee
    {false, false, false, false, false, nullptr, nullptr}, // SourceTax
    {false, false, false, false, false, nullptr, nullptr}, // SourceFreeUse
    {false, false, false, false, false, nullptr, nullptr}, // SourceUnrelatedBusiness
    {false, false, false, false, true, nullptr, nullptr},  // SourceNotUnrelated
    {false, false, false, false, false, nullptr, nullptr}, // SourceOldBusiness
    {false, false, false, false, false, other, nullptr},   // SourceOtherIncome: its nature and source in Part VI
    {false, false, false, false, true, nullptr, nullptr},  // SourceAdmissions
    {false, false, false, false, true, nullptr, nullptr},  // SourceSales
    {true, true, false, true, false, nullptr, "family"},   // SourceFamily
    {false, false, false, false, true, nullptr, nullptr},  // SourceRevenue
    {false, false, false, false, false, nullptr, nullptr}, // SourceInvestment
    {false, false, false, true, false, unusual, nullptr},  // SourceUnusual: on no line, its amounts in Part VI
};
static_assert(sizeof worksheetKindRules / sizeof worksheetKindRules[0] == SourceCount,
              "one rule per kind of funding source");

constexpr unsigned kind(FundingSource_t source) { return 1u << source; }

constexpr unsigned kindsWhere(bool KindRule::*flag) {
    unsigned kinds = 0;
    for (unsigned k = 0; k < SourceCount; ++k)
        if (worksheetKindRules[k].*flag) kinds |= 1u << k;
    return kinds;
}

constexpr unsigned giftKinds = kindsWhere(&KindRule::gift);
constexpr unsigned receiptKinds = kindsWhere(&KindRule::receipt);

// How a form line is formed.
enum Formation {
    Years,            // (a) to (e): the calendar years of the columns
    FromKinds,        // (a) to (e): the amounts of the names of the kinds; (f) their sum
    FromKindsNoLoss,  // the same, a year whose sum is below zero (a net loss) entered as zero
    KindsOverWindow,  // (f) only: the amounts of the kinds over the five years
    SumOfLines,       // every column: the sum of the operand lines
    Difference,       // (f) only: the first operand less the second
    OverTwoPercent,   // (f) only: each limited name's gifts over 2% of the operand's (f)
    FromDisqualified, // the amounts of the operand lines' kinds from disqualified persons
    OverOnePercent,   // receipts of the kinds over the larger of $5,000 and 1% of the operand
    Percentage,       // (f): the first operand's (f) in the second's
    LastYears,        // (f): the operand of the year before
    Box,              // (f): no earlier box of the part checked, and the box's test met
};

// When a box is checked (after no earlier box of its part is).
enum BoxTest {
    NoBox,
    FirstFiveYears, // the final year is within five years of the first year
    ThisYear,       // the ratio tests hold for the final year
    LastYear,       // the ratio tests hold for the year before
    NoOtherBox,     // always
};

enum Compare {
    AtLeast,
    Above,
    AtMost,
};

// numerator(f) x times, compared with denominator(f); no test holds when the
// denominator is not above zero.
struct RatioTest {
    FormLine_t numerator, denominator;
    Compare compare;
    long times;
};
constexpr RatioTest noTest = {FormLineCount, FormLineCount, AtLeast, 0};

constexpr int maxOperands = 5;

struct Formed {
    Formation how;
    unsigned kinds;                   // FromKinds, FromKindsNoLoss, KindsOverWindow, OverOnePercent
    FormLine_t operands[maxOperands]; // FormLineCount ends the list
    BoxTest test;
    RatioTest ratios[2]; // noTest ends the list
};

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

// A name as the worksheet sees it.  The names of a related group (persons.h)
// are one person for the substantial-contributor test, and each is
// disqualified from the year the first of them is.
struct Person {
    int donor;
    FundingSource_t kind;
    long window[windowYears]; // (a) to (e)
    long sinceYear;           // a substantial contributor from this year on; -1: not one
    long given;               // its (its group's) amounts of every year up to the final year, when sinceYear is -1
    int group = -1;           // its related group; -1: none
    long relatedSince = -1;   // disqualified through its group from this year on; -1: not so
    int relatedTo = -1;       // the name of the group that disqualifies it so
    const KindRule& rule() const { return worksheetKindRules[kind]; }
    // Disqualified by itself: by its kind always, as a contributor from sinceYear.
    long ownFrom() const { return rule().role != nullptr ? LONG_MIN : sinceYear != -1 ? sinceYear : LONG_MAX; }
    // The first year it is a disqualified person (LONG_MIN: every year); LONG_MAX: none.
    long disqualifiedFrom() const {
        long own = ownFrom();
        return relatedSince != -1 && relatedSince < own ? relatedSince : own;
    }
    bool disqualified() const { return disqualifiedFrom() != LONG_MAX; }
    bool disqualifiedIn(long year) const { return disqualifiedFrom() <= year; }
};

constexpr WorksheetCell_t emptyCell = {CellEmpty, 0};

WorksheetCell_t amountCell(long cents) { return {CellAmount, cents}; }

// More than $5,000 and more than 2% of the base.
bool substantial(long given, long base) { return given > contributorFloor && static_cast<__int128>(given) * 50 > base; }

// The first year before the final year index in which the name's amounts up
// to then are substantial against base[y], the gifts of every name up to
// then; -1 when there is none, given then being its amounts up to and
// including the final year.
// Adds the name's amounts of each year up to the final year index to
// amounts; first becomes the earliest of its years, when earlier.
void addAmounts(const DonorData_t& donor, int finalIndex, long* amounts, int& first) {
    for (const YearAmount& entry : donor.yearTotals) {
        if (entry.yearIndex > finalIndex) break;
        amounts[entry.yearIndex] += entry.amount;
        if (entry.yearIndex < first) first = entry.yearIndex;
    }
}

// contributorBefore for the amounts of each year from first on.
long contributorFrom(const long* amounts, int first, const long* base, int finalIndex, long& given) {
    given = 0;
    for (int y = first; y < finalIndex; ++y) {
        given += amounts[y];
        if (substantial(given, base[y])) return firstTableYear + y;
    }
    given += amounts[finalIndex];
    return -1;
}

long contributorBefore(const DonorData_t& donor, const long* base, int finalIndex, long& given) {
    // Each year's amount, read once; the test runs every year from the first
    // with an amount, since the base can shrink (refunds) in a year in which
    // the name gave nothing.
    long amounts[yearsInTable] = {};
    int first = finalIndex;
    addAmounts(donor, finalIndex, amounts, first);
    return contributorFrom(amounts, first, base, finalIndex, given);
}

// Each related group is one person for the test: the amounts of its names
// that may become substantial contributors, together.
void groupContributors(std::vector<Person>& persons, const long* base, int finalIndex) {
    long amounts[yearsInTable] = {}; // of one group; the years from first on emptied again after it
    for (unsigned g = 0; g < personsGroupCount(); ++g) {
        int first = finalIndex;
        const std::vector<int>& members = personsGroupMembers(static_cast<int>(g));
        for (int member : members) {
            if (static_cast<size_t>(member) >= persons.size()) continue;
            persons[static_cast<size_t>(member)].group = static_cast<int>(g);
            if (persons[static_cast<size_t>(member)].rule().contributor)
                addAmounts(allDonors[member], finalIndex, amounts, first);
        }
        long given = 0;
        long since = contributorFrom(amounts, first, base, finalIndex, given);
        std::fill(amounts + first, amounts + finalIndex + 1, 0L);
        for (int member : members) {
            if (static_cast<size_t>(member) >= persons.size()) continue;
            Person& person = persons[static_cast<size_t>(member)];
            if (!person.rule().contributor) continue;
            person.sinceYear = since;
            person.given = given;
        }
    }
}

// Every name of a related group is disqualified from the first year that
// one of them is.
void relateGroups(std::vector<Person>& persons) {
    for (unsigned g = 0; g < personsGroupCount(); ++g) {
        const std::vector<int>& members = personsGroupMembers(static_cast<int>(g));
        long from = LONG_MAX;
        int by = -1;
        for (int member : members) {
            if (static_cast<size_t>(member) >= persons.size()) continue;
            long own = persons[static_cast<size_t>(member)].ownFrom();
            if (own < from) {
                from = own;
                by = member;
            }
        }
        if (by < 0 || from == LONG_MAX) continue;
        for (int member : members) {
            if (static_cast<size_t>(member) >= persons.size()) continue;
            Person& person = persons[static_cast<size_t>(member)];
            if (person.ownFrom() <= from) continue;
            person.relatedSince = from == LONG_MIN ? firstTableYear : from;
            person.relatedTo = by;
        }
    }
}

// Every name with its amounts of the window ending with finalYear (within the
// table) and the year it became a substantial contributor before finalYear;
// giftsToDate is set to the gifts of every name up to and including
// finalYear, the base of the substantial-contributor test without a new gift.
std::vector<Person> gatherPersons(long finalYear, long& giftsToDate) {
    unsigned names = donorTableNamesInUse();
    int finalIndex = static_cast<int>(finalYear - firstTableYear);
    long base[yearsInTable] = {};
    for (unsigned n = 0; n < names; ++n) {
        if (!worksheetKindRules[allDonors[n].source].base) continue;
        for (const YearAmount& entry : allDonors[n].yearTotals)
            if (entry.yearIndex <= finalIndex) base[entry.yearIndex] += entry.amount;
    }
    for (int y = 1; y <= finalIndex; ++y) base[y] += base[y - 1];
    giftsToDate = base[finalIndex];

    std::vector<Person> persons;
    persons.reserve(names + 1);
    for (unsigned n = 0; n < names; ++n) {
        const DonorData_t& donor = allDonors[n];
        Person person = {static_cast<int>(n), donor.source, {}, -1, 0};
        for (int c = 0; c < windowYears; ++c) person.window[c] = donor.yearTotals[finalIndex - (windowYears - 1) + c];
        // A related group's names are tested together (groupContributors).
        if (person.rule().contributor && personsGroupOf(static_cast<int>(n)) < 0)
            person.sinceYear = contributorBefore(donor, base, finalIndex, person.given);
        persons.push_back(person);
    }
    groupContributors(persons, base, finalIndex);
    return persons;
}

// The gathered persons with a new gift of the final year: each name that
// may become a substantial contributor and is none before the final year
// becomes one in it when its amounts are substantial against giftsToDate
// (the gift included), then the new donor of newGift when that is above
// zero.
std::vector<Person> personsWithGift(const std::vector<Person>& gathered, long finalYear, long giftsToDate,
                                    long newGift) {
    std::vector<Person> persons;
    persons.reserve(gathered.size() + 1);
    for (Person person : gathered) {
        if (person.rule().contributor && person.sinceYear == -1 && substantial(person.given, giftsToDate))
            person.sinceYear = finalYear;
        persons.push_back(person);
    }
    if (newGift > 0) {
        Person person = {worksheetNewDonor, SourceDonor, {0, 0, 0, 0, newGift}, -1, newGift};
        if (substantial(newGift, giftsToDate)) person.sinceYear = finalYear;
        persons.push_back(person);
    }
    return persons;
}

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

// The figures of one final year, each line formed when first needed.
class Figures {
public:
    Figures(long firstYear, WorksheetUnit_t unit, const std::vector<Person>& persons,
            const WorksheetFigures_t* pLastYear, WorksheetFigures_t& out)
        : firstYear(firstYear), unit(unit), persons(persons), pLastYear(pLastYear), out(out) {
        for (const Person& person : persons)
            for (int c = 0; c < windowYears; ++c) kindSums[person.kind][c] += person.window[c];
    }

    void formAll() {
        for (unsigned line = 0; line < FormLineCount; ++line) need(static_cast<FormLine_t>(line));
    }

private:
    long firstYear;
    WorksheetUnit_t unit;
    const std::vector<Person>& persons;
    const WorksheetFigures_t* pLastYear; // null: these are last year's figures
    WorksheetFigures_t& out;
    long kindSums[SourceCount][windowYears] = {}; // the amounts of each kind, (a) to (e)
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
        if (pLastYear) cells[columnF] = pLastYear->lines[how.operands[0]][columnF];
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
    long limit = columnOf(row.formed.operands[0], columnF) / 50;
    long total = 0;
    std::vector<long> groupGifts(personsGroupCount(), 0); // a related group has one limit
    for (const Person& person : persons) {
        if (!person.rule().limited) continue;
        long gifts = 0;
        for (long amount : person.window) gifts += amount;
        if (person.group >= 0) {
            groupGifts[static_cast<size_t>(person.group)] += gifts;
            continue;
        }
        if (gifts <= limit) continue;
        out.overTwoPercent.push_back({person.donor, gifts, limit, gifts - limit});
        total += gifts - limit;
    }
    for (unsigned g = 0; g < groupGifts.size(); ++g) {
        long gifts = groupGifts[g];
        if (gifts <= limit) continue;
        out.overTwoPercent.push_back({personsGroupMembers(static_cast<int>(g)).front(), gifts, limit, gifts - limit,
                                      static_cast<int>(g)});
        total += gifts - limit;
    }
    return enter(row.line, columnF, total);
}

// Line 7a: the amounts of disqualified persons on the operand lines (by the
// lines' kinds), a substantial contributor's from its year on; each person
// listed in disqualified, each year's sum entered.
void Figures::formFromDisqualified(const FormRow& row, WorksheetCell_t* cells) {
    const Formed& how = row.formed;
    unsigned kinds = 0;
    for (int k = 0; k < maxOperands && how.operands[k] != FormLineCount; ++k)
        kinds |= formRows[how.operands[k]].formed.kinds;
    long sums[worksheetColumns] = {};
    for (const Person& person : persons) {
        if (!person.disqualified() || !(kinds & kind(person.kind))) continue;
        WorksheetDisqualified_t entry = {person.donor, person.rule().role, person.sinceYear, {}};
        if (person.relatedTo >= 0) {
            entry.relatedTo = person.relatedTo;
            entry.relatedSince = person.relatedSince;
        }
        bool any = false;
        for (int c = 0; c < windowYears; ++c) {
            if (!person.disqualifiedIn(year(c))) continue;
            entry.amounts[c] = person.window[c];
            entry.amounts[columnF] += person.window[c];
            any = any || person.window[c] != 0;
        }
        if (!any) continue;
        for (int c = 0; c < windowYears; ++c) sums[c] += entry.amounts[c];
        out.disqualified.push_back(entry);
    }
    for (int c = 0; c < windowYears; ++c) cells[c] = enter(row.line, c, sums[c]);
    sumColumnF(cells);
}

// Line 7b: per year, each payer's receipts over the larger of $5,000 and 1%
// of that year's support line, listed in largeReceipts, each year's sum
// entered.
void Figures::formOverOnePercent(const FormRow& row, WorksheetCell_t* cells) {
    const Formed& how = row.formed;
    for (int c = 0; c < windowYears; ++c) {
        long onePercent = columnOf(how.operands[0], c) / 100;
        long limit = onePercent > receiptFloor ? onePercent : receiptFloor;
        long excess = 0;
        for (const Person& person : persons) {
            long amount = person.window[c];
            if (!(how.kinds & kind(person.kind)) || person.disqualifiedIn(year(c)) || amount <= limit) continue;
            out.largeReceipts.push_back({year(c), person.donor, amount, onePercent, limit, amount - limit});
            excess += amount - limit;
        }
        cells[c] = enter(row.line, c, excess);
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
    case ThisYear:
    case LastYear:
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

// The years of the earliest and the latest amount of any name; -1 when there
// is none.
void amountYears(long& earliest, long& latest) {
    unsigned names = donorTableNamesInUse();
    int first = yearsInTable, last = -1;
    for (unsigned n = 0; n < names; ++n) {
        for (const YearAmount& entry : allDonors[n].yearTotals) {
            if (entry.yearIndex < first) first = entry.yearIndex;
            if (entry.yearIndex > last) last = entry.yearIndex;
        }
    }
    earliest = first < yearsInTable ? firstTableYear + first : -1;
    latest = last >= 0 ? firstTableYear + last : -1;
}

// The substantial contributors, and the names of the kinds listed for Part
// VI with their amounts of the window.
void listPersons(const std::vector<Person>& persons, WorksheetFigures_t& figures) {
    for (const Person& person : persons) {
        if (person.sinceYear != -1) figures.contributors.push_back({person.donor, person.sinceYear, person.given});
        if (!person.rule().listedIn) continue;
        WorksheetNamedAmounts_t entry = {person.donor, {}};
        for (int c = 0; c < windowYears; ++c) {
            entry.amounts[c] = person.window[c];
            entry.amounts[columnF] += person.window[c];
        }
        bool any = false;
        for (long amount : person.window) any = any || amount != 0;
        if (any) (figures.*person.rule().listedIn).push_back(entry);
    }
}

// The figures of finalYear from its gathered persons and the gifts of every
// name to then (giftsBefore), with a new gift.
void computeFigures(const std::vector<Person>& gathered, long giftsBefore, long finalYear, long firstYear,
                    WorksheetUnit_t unit, long newGift, const WorksheetFigures_t* pLastYear,
                    WorksheetFigures_t& figures) {
    figures.finalYear = finalYear;
    figures.giftsToDate = giftsBefore + newGift;
    std::vector<Person> persons = personsWithGift(gathered, finalYear, figures.giftsToDate, newGift);
    relateGroups(persons);
    listPersons(persons, figures);
    Figures(firstYear, unit, persons, pLastYear, figures).formAll();
}

} // namespace

// What no new gift changes: the sheet without one, save this year's figures,
// and the persons of the final year before it.
struct WorksheetPreparation_t {
    Worksheet_t sheet;
    std::vector<Person> persons;
    long giftsBefore = 0;
};

std::shared_ptr<const WorksheetPreparation_t> worksheetPrepare(long finalYear, long firstYear, WorksheetUnit_t unit) {
    auto prepared = std::make_shared<WorksheetPreparation_t>();
    Worksheet_t& sheet = prepared->sheet;
    sheet = Worksheet_t{};
    sheet.firstYear = firstYear;
    sheet.unit = unit;
    sheet.fiscalStart = settings.fiscalStart;
    for (FormLine_t& box : sheet.exactCentsBox) box = FormLineCount;
    amountYears(sheet.earliestYear, sheet.latestYear);
    sheet.thisYear.finalYear = finalYear;
    sheet.lastYear.finalYear = -1;
    if (finalYear < worksheetFirstFinalYear || finalYear > worksheetLastFinalYear) return prepared;
    sheet.computed = true;
    // The new gift falls in the final year, after every year of last year's
    // figures, so they are computed without it.
    long giftsLastYear = 0;
    std::vector<Person> lastYears = gatherPersons(finalYear - 1, giftsLastYear);
    computeFigures(lastYears, giftsLastYear, finalYear - 1, firstYear, unit, 0, nullptr, sheet.lastYear);
    prepared->persons = gatherPersons(finalYear, prepared->giftsBefore);
    return prepared;
}

Worksheet_t worksheetComputeGift(const WorksheetPreparation_t& prepared, long newGift) {
    Worksheet_t sheet = prepared.sheet;
    sheet.newGift = newGift < 0 ? 0 : newGift > worksheetLargestGift ? worksheetLargestGift : newGift;
    if (!sheet.computed) return sheet;
    computeFigures(prepared.persons, prepared.giftsBefore, sheet.thisYear.finalYear, sheet.firstYear, sheet.unit,
                   sheet.newGift, &sheet.lastYear, sheet.thisYear);
    return sheet;
}

Worksheet_t worksheetCompute(long finalYear, long firstYear, long newGift, WorksheetUnit_t unit) {
    Worksheet_t sheet = worksheetComputeGift(*worksheetPrepare(finalYear, firstYear, unit), newGift);
    if (unit == WorksheetWholeDollars && sheet.computed) {
        Worksheet_t exact = worksheetCompute(finalYear, firstYear, newGift, WorksheetCents);
        for (unsigned part = 0; part < WorksheetPartCount; ++part)
            sheet.exactCentsBox[part] = worksheetCheckedBox(exact.thisYear, static_cast<WorksheetPart_t>(part));
    }
    return sheet;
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
