// What the worksheet's computation (worksheet.cpp), its readers of the names
// (worksheetnames.cpp) and the trend and headroom (worksheettrend.cpp) share:
// the rules of each kind of funding source, what forming the figures of one
// final year asks of the names, the two ways of answering it, and the
// preparation of a final year for many gifts.
//
// A WorksheetSource holds the names read for the worksheets of some final
// years, and gives a reader (WorksheetNames) for the figures of one final
// year with one new gift: name by name, walking every name for every figure
// (the straightforward computation, kept as the reference), or from the
// table read once (sums by kind and year, and each year's sorted totals).
// Both give the same figures to the cent.
#ifndef QUINDLE_CORE_WORKSHEET_INTERNAL_H
#define QUINDLE_CORE_WORKSHEET_INTERNAL_H

#include <memory>
#include <vector>

#include "fundingsource.h"
#include "settings.h"
#include "worksheet.h"

// How the worksheet reads the names of the donor table.  Both ways give the
// same figures, lists and boxes, to the cent.
enum WorksheetMethod_t : unsigned {
    // The table read once into sums by kind and year and each final year's
    // totals sorted: a figure for another gift or another final year costs
    // no walk over the names.  The program's way: the functions of
    // worksheet.h that take no method read so.
    WorksheetFromTable,
    // Every name walked again for every final year and every gift: the
    // straightforward computation, kept as the reference that the tests and
    // the fuzz target compare the table with.
    WorksheetNameByName,
};

// The functions of worksheet.h of the same names, reading by method.
Worksheet_t worksheetCompute(long finalYear, long firstYear, long newGift, WorksheetUnit_t unit,
                             WorksheetMethod_t method, const WorksheetFiled_t* pFiled = nullptr);
std::vector<WorksheetTrendPoint_t> worksheetTrendPoints(long firstYear, WorksheetUnit_t unit,
                                                        WorksheetMethod_t method);
WorksheetHeadroom_t worksheetHeadroom(WorksheetPart_t part, long finalYear, long firstYear, WorksheetUnit_t unit,
                                      WorksheetMethod_t method);
WorksheetTrend_t worksheetTrend(long finalYear, long firstYear, WorksheetUnit_t unit, WorksheetMethod_t method);

// What the worksheet makes of each kind of funding source.
struct WorksheetKindRule {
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

    // Whether a name of the kind is a disqualified person from some year on.
    constexpr bool mayBeDisqualified() const { return role != nullptr || contributor; }
};

inline constexpr auto worksheetUnusual = &WorksheetFigures_t::unusualGrants;
inline constexpr auto worksheetOther = &WorksheetFigures_t::otherIncome;

inline constexpr WorksheetKindRule worksheetKindRules[] = {
    // gift, limited, contributor, base, receipt, listedIn, role
    {true, true, true, true, false, nullptr, nullptr},             // SourceDonor
    {true, false, false, true, false, nullptr, nullptr},           // SourceGovernment: never limited
    {true, false, false, true, false, nullptr, nullptr},           // SourceCharity: never limited
    {true, true, false, true, false, nullptr, nullptr},            // SourceDAF: limited as one person
    {true, true, true, true, false, nullptr, nullptr},             // SourceDAFsingleDonor
    {true, true, false, true, false, nullptr, "officer"},          // SourceOfficer
    {true, true, false, true, false, nullptr, "director"},         // SourceDirector
    {true, true, false, true, false, nullptr, "trustee"},          // SourceTrustee
    {false, false, false, false, false, nullptr, nullptr},         // SourceTax
    {false, false, false, false, false, nullptr, nullptr},         // SourceFreeUse
    {false, false, false, false, false, nullptr, nullptr},         // SourceUnrelatedBusiness
    {false, false, false, false, true, nullptr, nullptr},          // SourceNotUnrelated
    {false, false, false, false, false, nullptr, nullptr},         // SourceOldBusiness
    {false, false, false, false, false, worksheetOther, nullptr},  // SourceOtherIncome: its nature and source in Part VI
    {false, false, false, false, true, nullptr, nullptr},          // SourceAdmissions
    {false, false, false, false, true, nullptr, nullptr},          // SourceSales
    {true, true, false, true, false, nullptr, "family"},           // SourceFamily
    {false, false, false, false, true, nullptr, nullptr},          // SourceRevenue
    {false, false, false, false, false, nullptr, nullptr},         // SourceInvestment
    {false, false, false, true, false, worksheetUnusual, nullptr}, // SourceUnusual: on no line, its amounts in Part VI
};
static_assert(sizeof worksheetKindRules / sizeof worksheetKindRules[0] == SourceCount,
              "one rule per kind of funding source");

// The kinds whose amounts a line takes: those of its rule, and for a line
// of amounts from disqualified persons (7a) those of the lines it names.
unsigned worksheetLineKinds(FormLine_t line);

// The sizes of the sets of names that the per-name tests of one final year
// found, for the headroom search: within one final year each set only
// shrinks or only grows as the gift grows, so its size tells it.
struct WorksheetTally {
    long overLimit = 0;             // names over the 2% limit of line 5, the new donor not counted
    bool newDonorOverLimit = false; // the new donor is over it
    long contributors = 0;          // substantial contributors, the new donor not counted
    bool newDonorContributor = false;
    long receiptsOverLimit = 0;   // payers over the line 7b limit of the final year (column e)
    bool onePercentLimit = false; // that limit is 1% of line 13(e), not $5,000
};

// What forming the figures of one final year asks of the names, answered
// for one new gift (0: none) by a reader that a WorksheetSource gives.  The
// lists (pList, listNames) are asked for only when the figures are to hold
// their statements; the tally is kept whether they are or not.
class WorksheetNames {
public:
    virtual ~WorksheetNames() = default;
    // The amounts of each kind in the columns (a) to (e), the new gift in (e).
    long kindSums[SourceCount][windowYears] = {};
    // The gifts of every name of the kinds in the base of the
    // substantial-contributor test, of every year up to and including the
    // final year, the new gift included.
    long giftsToDate = 0;
    WorksheetTally tally;
    // Line 5: the sum of each limited name's gifts of (a) to (e) (and the new
    // donor's) over limit, a related group's limited names' gifts together
    // (persons.h) over one limit, each such name listed in *pList in table
    // order, then the new donor, then each such group in the order of the
    // groups, under its first name.
    virtual long overLimit(long limit, std::vector<WorksheetExcess_t>* pList) = 0;
    // Line 7a: the amounts of the disqualified persons of the line's kinds
    // of each column (a) to (e), a substantial contributor's from its year
    // on, set in sums; each person with an amount listed in *pList.
    virtual void fromDisqualified(long sums[windowYears], std::vector<WorksheetDisqualified_t>* pList) = 0;
    // Line 7b in one column: the sum of each receipt of the line's kinds of
    // a name that is no disqualified person over limit, each listed in
    // *pList with onePercent and limit.
    virtual long receiptsOver(int column, long onePercent, long limit,
                              std::vector<WorksheetLargeReceipt_t>* pList) = 0;
    // The substantial contributors, the unusual grants and the other income
    // of the final year, into the figures' lists.
    virtual void listNames(WorksheetFigures_t& figures) = 0;
};

// The names read for the worksheets of some final years.
class WorksheetSource {
public:
    virtual ~WorksheetSource() = default;
    long earliestYear = -1; // of the earliest amount in the lists; -1: no amount at all
    long latestYear = -1;   // of the latest
    // Readies the final years from to to (within worksheetFirstFinalYear - 1
    // to worksheetLastFinalYear) for names(), with the statements of
    // statementsYear and the year before (-1: none).  Called once.
    virtual void cover(long from, long to, long statementsYear) = 0;
    // A reader for finalYear, one of the years covered, with newGift (0 to
    // worksheetLargestGift); statements: whether its lists will be asked
    // for, which they may only be for the statements years.
    virtual std::unique_ptr<WorksheetNames> names(long finalYear, long newGift, bool statements) const = 0;
};

// A source of the donor table as it stands, read by method; it holds only
// while the table does not change.
std::unique_ptr<WorksheetSource> worksheetSource(WorksheetMethod_t method);

// The limits that the figures of a final year without a new gift, formed
// from the sums of kinds alone, give Part II line 5 and Part III line 7b in
// each column (a) to (e).  A new gift only raises them.
struct WorksheetLimits {
    long line5;
    long line7b[windowYears];
};
WorksheetLimits worksheetLimits(long finalYear, WorksheetUnit_t unit, const long (&kindSums)[SourceCount][windowYears]);

// What no new gift changes in the worksheet of a final year: the sheet
// without this year's figures, last year's computed.
struct WorksheetPreparation_t {
    Worksheet_t sheet;
    const WorksheetSource* pSource;
    const WorksheetFiled_t* pFiled; // last year's return as filed; null: none or of another year
};

// Prepares the worksheet of finalYear (and firstYear, in unit) from a source
// that covers it and the year before, for worksheetComputeGift; with its
// statements or without them (lastYear's lists then left empty); with last
// year's return as filed when pFiled is of finalYear - 1 (worksheetCompute),
// which must outlive the preparation.
WorksheetPreparation_t worksheetPrepare(const WorksheetSource& source, long finalYear, long firstYear,
                                        WorksheetUnit_t unit, bool statements, const WorksheetFiled_t* pFiled = nullptr);

// The same as worksheetCompute(finalYear, firstYear, newGift, unit, pFiled)
// for the year prepared, save exactCentsBox, left at FormLineCount, and, without
// statements, the lists of both years, left empty.  The tally of this year's
// figures goes to *pTally when that is not null.
Worksheet_t worksheetComputeGift(const WorksheetPreparation_t& prepared, long newGift, bool statements,
                                 WorksheetTally* pTally = nullptr);

// The worksheet of finalYear from a source that covers it and the year
// before (with its statements, without the window's names), with the boxes
// of the exact cents beside those of whole dollars, and with last year's
// return as filed when pFiled is not null.
Worksheet_t worksheetFromSource(const WorksheetSource& source, long finalYear, long firstYear, long newGift,
                                WorksheetUnit_t unit, const WorksheetFiled_t* pFiled);

#endif
