// The classic analysis (classic.h): its computation, then its sections of
// the report.
//
// Where the amounts of each kind of funding source land on Schedule A is
// one table, classicKindRules.  The computation walks the names once for the
// yearly totals and once for the window; the sections print from its
// figures and from the names' years, and say what the computation met (the
// year taken, amounts before the table of years, a final year refused) at
// their head.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "classic.h"
#include "messages.h"
#include "persons.h"

namespace {

constexpr long lastTableYear = firstTableYear + yearsInTable - 1; // 2155

using Field = long IncomeTypes_t::*;

// How a name's five-year sum meets the two-percent limit of Part II line 5.
enum TwoPercentTest {
    NotLimited,   // never limited
    LimitedAlone, // limited as one person
    LimitedGroup, // limited as one person, with a warning that it is a group
};

// Where the amounts of each kind of funding source land on Schedule A.
struct KindRule {
    Field credit;            // window field credited with the name's amount; null: none
    bool disqualified;       // also in Part III line 7a; an excluded giver
    bool officer;            // counted among directors, officers and trustees
    bool onePercentTest;     // receipts tested against the line 7b limit
    TwoPercentTest twoPercent;
};

const KindRule classicKindRules[] = {
    {&IncomeTypes_t::gifts, false, false, false, LimitedAlone},              // SourceDonor
    {&IncomeTypes_t::gifts, false, false, false, NotLimited},                // SourceGovernment
    {&IncomeTypes_t::gifts, false, false, false, NotLimited},                // SourceCharity
    {&IncomeTypes_t::gifts, false, false, false, LimitedGroup},              // SourceDAF
    {&IncomeTypes_t::gifts, false, false, false, LimitedAlone},              // SourceDAFsingleDonor
    {&IncomeTypes_t::gifts, true, true, false, LimitedAlone},                // SourceOfficer
    {&IncomeTypes_t::gifts, true, true, false, LimitedAlone},                // SourceDirector
    {&IncomeTypes_t::gifts, true, true, false, LimitedAlone},                // SourceTrustee
    {&IncomeTypes_t::taxRevenue, false, false, false, NotLimited},           // SourceTax
    {&IncomeTypes_t::governmentFreeUse, false, false, false, NotLimited},    // SourceFreeUse
    {&IncomeTypes_t::unrelatedBusiness, false, false, false, NotLimited},    // SourceUnrelatedBusiness
    {&IncomeTypes_t::notUnrelated, false, false, true, NotLimited},          // SourceNotUnrelated
    {&IncomeTypes_t::oldBusiness, false, false, false, NotLimited},          // SourceOldBusiness
    {&IncomeTypes_t::otherIncome, false, false, false, NotLimited},          // SourceOtherIncome
    {&IncomeTypes_t::admissionsEtc, false, false, true, NotLimited},         // SourceAdmissions
    {&IncomeTypes_t::admissionsEtc, false, false, true, NotLimited},         // SourceSales
    {&IncomeTypes_t::gifts, true, false, false, LimitedAlone},               // SourceFamily
    {&IncomeTypes_t::admissionsEtc, false, false, true, NotLimited},         // SourceRevenue
    {&IncomeTypes_t::investmentEarnings, false, false, false, NotLimited},   // SourceInvestment
    {nullptr, false, false, false, NotLimited},                              // SourceUnusual
};
static_assert(sizeof classicKindRules / sizeof classicKindRules[0] == SourceCount, "one rule per kind of funding source");

const KindRule& ruleOf(const DonorData_t& donor) { return classicKindRules[donor.source]; }

int namesInUse() { return static_cast<int>(donorTableNamesInUse()); }

int calendarYear(int yearIndex) { return static_cast<int>(firstTableYear) + yearIndex; }

// The second line of a calculation error that stops the calculation.
const char cannotPrint990[] = "    Can not print 990 information";

// final - first + 1, held within +-2^40 so that no final year a caller can
// store overflows it; only its comparison with 5 is ever used.
long yearsOfDonations(long finalYear, long firstYear) {
    constexpr long bound = 1L << 40;
    if (finalYear > bound) finalYear = bound;
    if (finalYear < -bound) finalYear = -bound;
    return finalYear - firstYear + 1;
}

// Element i of support5yr for a year index, or -1 outside the window that
// ends with finalIndex.
int windowElement(int yearIndex, int finalIndex) {
    int i = finalIndex - yearIndex;
    return i >= 0 && i < windowYears ? i : -1;
}

// Credits the window years and the five-year sum with a name's amounts.
void creditWindow(ClassicFigures_t& f, int n, int finalIndex) {
    const DonorData_t& donor = allDonors[n];
    const KindRule& rule = ruleOf(donor);
    long byYear[windowYears] = {}; // from the first year of the window on
    donor.yearTotals.addYearsTo(byYear, finalIndex - (windowYears - 1), windowYears);
    for (int i = 0; i < windowYears; ++i) {
        long amount = byYear[windowYears - 1 - i];
        f.fiveYearSums[static_cast<size_t>(n)] += amount;
        if (rule.credit) f.support5yr[i].*rule.credit += amount;
        if (rule.disqualified) f.support5yr[i].disqualifiedPeople += amount;
    }
}

// Derives the total lines of one window year from its credited fields.
void deriveWindowYear(IncomeTypes_t& support) {
    support.partIIline4 = support.gifts + support.taxRevenue + support.governmentFreeUse;
    support.partIIline7 = support.partIIline4;
    support.partIIIline6 = support.gifts + support.admissionsEtc + support.notUnrelated + support.taxRevenue +
                           support.governmentFreeUse;
    support.partIIIline9 = support.partIIIline6;
    support.partIIIline7c = support.disqualifiedPeople;
    support.partIIIline10c = support.investmentEarnings + support.unrelatedBusiness;
    support.partIIIline13 = support.partIIIline9 + support.partIIIline10c + support.oldBusiness + support.otherIncome;
    constexpr long smallestOnePercentLimit = 500000; // $5,000.00
    support.onePercentLimit = support.partIIIline13 / 100;
    if (support.onePercentLimit < smallestOnePercentLimit) support.onePercentLimit = smallestOnePercentLimit;
    support.excessOnePercent = 0;
}

// The one-percent test of line 7b: each payer's receipts of a window year
// over that year's limit, added to line 7c.
void applyOnePercentTest(ClassicFigures_t& f, int finalIndex, int names) {
    for (int n = 0; n < names; ++n) {
        const DonorData_t& donor = allDonors[n];
        if (!ruleOf(donor).onePercentTest) continue;
        for (const YearAmount& year : donor.yearTotals) {
            int i = windowElement(year.yearIndex, finalIndex);
            if (i >= 0 && year.amount > f.support5yr[i].onePercentLimit)
                f.support5yr[i].excessOnePercent += year.amount - f.support5yr[i].onePercentLimit;
        }
    }
    for (IncomeTypes_t& support : f.support5yr) support.partIIIline7c += support.excessOnePercent;
}

// Part II line 5: the sum of every limited name's excess over two percent
// of total support (line 11 column (f)) in its five-year sum.
void applyTwoPercentLimit(ClassicFigures_t& f, int names) {
    long line4 = 0, income = 0;
    for (const IncomeTypes_t& support : f.support5yr) {
        line4 += support.partIIline4;
        income += support.investmentEarnings + support.unrelatedBusiness + support.otherIncome;
    }
    f.partIIline11f = line4 + income; // line 7 is line 4
    f.twoPercentLimit = f.partIIline11f / 50;
    for (int n = 0; n < names; ++n) {
        TwoPercentTest test = ruleOf(allDonors[n]).twoPercent;
        long sum = f.fiveYearSums[static_cast<size_t>(n)];
        if (test == NotLimited || sum <= f.twoPercentLimit) continue;
        f.overTwoPercent.push_back({n, sum - f.twoPercentLimit, test == LimitedGroup});
        f.partIIline5f += sum - f.twoPercentLimit;
    }
}

// The latest year index whose amounts of every name do not sum to zero, in
// a table of year sums; -1 when every sum is zero.
int latestYearIndex(const long (&byYear)[yearsInTable]) {
    for (int y = yearsInTable - 1; y >= 0; --y)
        if (byYear[y] != 0) return y;
    return -1;
}

// The yearly totals over every name, the running totals and the earliest
// year with amounts.
void addYearlyTotals(ClassicFigures_t& f, int names) {
    for (int n = 0; n < names; ++n) {
        const DonorData_t& donor = allDonors[n];
        // A spelling joined into another name (persons.h) is that name.
        bool officer = ruleOf(donor).officer && !personsIsSpelling(n);
        f.totalBySource[donor.source] += donor.totalDonations;
        if (officer) ++f.numberOfficers;
        donor.yearTotals.addYearsTo(f.allDonationsByYear, 0, yearsInTable);
        if (officer) {
            for (const YearAmount& year : donor.yearTotals) f.allOfficerDonations += year.amount;
        }
        long early = donor.yearTotals.beforeFirstTaxYear();
        if (early != 0) f.earlyAmounts.push_back({n, early});
    }
    for (int y = 0; y < yearsInTable; ++y) {
        if (f.allDonationsByYear[y] == 0) continue;
        f.allDonationsEver += f.allDonationsByYear[y];
        f.contributionsToDate[y] = f.allDonationsEver;
        if (f.firstDonationYear == -1) f.firstDonationYear = calendarYear(y);
    }
}

} // namespace

long classicFinalYear(long finalYear) {
    if (finalYear != -1) return finalYear;
    long byYear[yearsInTable] = {};
    int names = namesInUse();
    for (int n = 0; n < names; ++n) allDonors[n].yearTotals.addYearsTo(byYear, 0, yearsInTable);
    int latest = latestYearIndex(byYear);
    return latest < 0 ? -1 : calendarYear(latest);
}

ClassicFigures_t classicCompute(long finalYear) {
    ClassicFigures_t f = {};
    f.firstDonationYear = -1;
    int names = namesInUse();
    f.fiveYearSums.assign(static_cast<size_t>(names), 0);
    addYearlyTotals(f, names);
    f.finalYear = finalYear;
    if (f.finalYear == -1) {
        // 1900 when there are no donations at all; the analysis stops below.
        f.finalYear = calendarYear(std::max(latestYearIndex(f.allDonationsByYear), 0));
        f.finalYearDefaulted = true;
    }
    if (f.firstDonationYear == -1) {
        f.outcome = ClassicNoDonations;
        return f;
    }
    f.yearsOfDonations = yearsOfDonations(f.finalYear, f.firstDonationYear);
    if (f.finalYear <= firstTableYear + windowYears - 1) {
        f.outcome = ClassicFinalTooEarly;
        return f;
    }
    if (f.finalYear > lastTableYear) {
        f.outcome = ClassicFinalTooLate;
        return f;
    }
    f.outcome = ClassicComputed;
    int finalIndex = static_cast<int>(f.finalYear - firstTableYear);
    for (int i = 0; i < windowYears; ++i) f.support5yr[i].year = finalIndex - i;
    for (int n = 0; n < names; ++n) creditWindow(f, n, finalIndex);
    for (IncomeTypes_t& support : f.support5yr) deriveWindowYear(support);
    applyOnePercentTest(f, finalIndex, names);
    applyTwoPercentLimit(f, names);
    return f;
}

namespace {

// The messages on what the computation met, at the head of the report: the
// amounts before the table of years, the years taken, and a final year
// refused as a calculation error.
void printTotals(const ClassicFigures_t& f) {
    for (const ClassicEarlyAmount_t& early : f.earlyAmounts) {
        messagesSay(MessageTypeError, 0, -1,
                    "Amounts of %s for donor %s fall in the tax year %ld, before the table of years: counted in "
                    "the total only",
                    moneyToString(early.amount, 0), allDonors[early.donor].donorName, firstTableYear - 1);
    }
    messagesSendToReport("!\n");
    if (f.firstDonationYear != -1 && messagesVerbosity > VerbosityTesting)
        messagesSay(MessageTypeComment, 0, -1, "First year of any donations %ld", f.firstDonationYear);
    if (f.finalYearDefaulted)
        messagesSay(MessageTypeComment, 0, -1, "Using the most recent year %ld for form 990", f.finalYear);
    messagesSay(MessageTypeComment, 0, -1, "Form 990 report is for year %ld", f.finalYear);

    switch (f.outcome) {
    case ClassicNoDonations: messagesSay(MessageTypeComment, 0, -1, "No donations at all"); return;
    case ClassicFinalTooEarly:
        messagesSay(MessageTypeCalculation, 0, -1, "Donations must start in a year after %d",
                    static_cast<int>(firstTableYear + windowYears));
        messagesSayText("%s", cannotPrint990);
        return;
    case ClassicFinalTooLate:
        messagesSay(MessageTypeCalculation, 0, -1, "%ld is too large for table of years", f.finalYear);
        messagesSayText("%s", cannotPrint990);
        return;
    case ClassicComputed: break;
    }
    if (messagesVerbosity > VerbosityAllData) {
        messagesSay(MessageTypeComment, 0, -1, "  First year of donations %ld", f.firstDonationYear);
        messagesSay(MessageTypeComment, 0, -1, "  Most recent year for form 990 %ld", f.finalYear);
        messagesSay(MessageTypeComment, 0, -1, "  Oldest year used of the 5 year period %ld",
                    f.finalYear - (windowYears - 1));
        messagesStartComment();
        messagesEOL();
    }
}

// ---------------------------------------------------------------------------
// Schedule A

// When a Schedule A line is printed.
enum ShowRule {
    ShowAlways,
    ShowNonZero,
    ShowPositive,
};

bool shown(ShowRule rule, long amount) {
    switch (rule) {
    case ShowAlways: return true;
    case ShowNonZero: return amount != 0;
    case ShowPositive: return amount > 0;
    }
    return false;
}

// A per-year line: its label up to the column letter, the window field it
// prints, when it is printed and what follows the amount.
struct YearLine {
    const char* label;
    Field field;
    ShowRule show;
    const char* ending;
};

// A column (f) line: the label up to the amount, when it is printed and what
// follows the amount.
struct SumLine {
    const char* label;
    ShowRule show;
    const char* ending;
};

char columnLetter(int i) { return static_cast<char>('e' - i); }

// Prints one per-year line for window year i (column letter, then
// afterLetter) and adds its amount to sum.
void printYearLine(const ClassicFigures_t& f, const YearLine& line, int i, const char* afterLetter, long& sum) {
    long amount = f.support5yr[i].*line.field;
    if (!shown(line.show, amount)) return;
    messagesSendToReport(messagesFormat("%s%c%s", line.label, columnLetter(i), afterLetter));
    messagesSendToReport(messagesFormat("%s%s", moneyToString(amount, 12), line.ending));
    sum += amount;
}

void printYearHeading(const ClassicFigures_t& f, int i) { messagesSendToReport(messagesFormat("!       %d\n", calendarYear(f.support5yr[i].year))); }

void printSumLines(const SumLine* lines, const long* sums, int count) {
    for (int k = 0; k < count; ++k)
        if (shown(lines[k].show, sums[k]))
            messagesSendToReport(messagesFormat("%s%s%s", lines[k].label, moneyToString(sums[k], 12), lines[k].ending));
}

void printColumnFHeading() {
    messagesSendToReport("!\n");
    messagesSendToReport("!   COLUMN F contains sums for all 5 years\n");
}

// The first-five-years box of a Schedule A part.
void printFirstFiveYears(const ClassicFigures_t& f, const char* boxLine, const char* partName) {
    if (f.yearsOfDonations > 5) return;
    messagesSendToReport(boxLine);
    messagesSendToReport(messagesFormat("!         The remainder of %s is for reference only.\n", partName));
    messagesSendToReport("!         The organization is less than 6 years old\n");
}

template <class T, size_t N> constexpr int countOf(const T (&)[N]) { return static_cast<int>(N); }

// Part II lines printed in each year block, then the income lines printed
// year by year after the blocks.
const YearLine partIIyearLines[] = {
    {"!            Part II line 1 column ", &IncomeTypes_t::gifts, ShowNonZero, "\n"},
    {"!            Part II line 2 column ", &IncomeTypes_t::taxRevenue, ShowNonZero, "\n"},
    {"!            Part II line 3 column ", &IncomeTypes_t::governmentFreeUse, ShowNonZero, "\n"},
    {"!            Part II line 4 column ", &IncomeTypes_t::partIIline4, ShowAlways, "\n"},
    {"!            Part II line 7 column ", &IncomeTypes_t::partIIline7, ShowNonZero, " (from line 4)\n"},
};
const YearLine partIIincomeLines[] = {
    {"!            Part II line 8 column ", &IncomeTypes_t::investmentEarnings, ShowNonZero, "\n"},
    {"!            Part II line 9 column ", &IncomeTypes_t::unrelatedBusiness, ShowNonZero, "\n"},
    {"!            Part II line 10 column ", &IncomeTypes_t::otherIncome, ShowNonZero, "\n"},
};
const SumLine partIIsumLines[] = {
    {"!       Part II line  1 column f ", ShowAlways, "\n"},
    {"!       Part II line  2 column f ", ShowNonZero, "\n"},
    {"!       Part II line  3 column f ", ShowNonZero, "\n"},
    {"!       Part II line  4 column f ", ShowAlways, "\n"},
    {"!       Part II line  5 column f ", ShowNonZero, " (exceeds 2 percent)\n"},
    {"!       Part II line  6 column f ", ShowAlways, " (public support)\n"},
    {"!       Part II line  7 column f ", ShowAlways, " (from line 4)\n"},
    {"!            Part II line  8 column f ", ShowNonZero, "\n"},
    {"!            Part II line  9 column f ", ShowNonZero, "\n"},
    {"!            Part II line 10 column f ", ShowNonZero, "\n"},
    {"!       Part II line 11 column f ", ShowAlways, " (total support)\n"},
};

// The statement behind line 5: the limit, and each name over it.  A
// donor-advised fund group over the limit is warned about, since the limit
// should apply to each advisor alone.
void printTwoPercentLimit(const ClassicFigures_t& f) {
    if (messagesVerbosity >= VerbosityExplaination) {
        messagesSendToReport("!\n");
        messagesSendToReport("!   TWO PERCENT LIMIT calculation \n");
        messagesSendToReport(
            messagesFormat("!     %s is two percent of all donations\n", moneyToString(f.twoPercentLimit, 0)));
    }
    for (const ClassicOverTwoPercent_t& over : f.overTwoPercent) {
        const DonorData_t& donor = allDonors[over.donor];
        if (over.group) {
            messagesSay(MessageTypeWarning, 0, -1, "!         DAF donor group [%d] %s exceeded the two percent limit.",
                        over.donor, donor.donorName);
            messagesSayText("!             This may not be correct, it should only occur if one doner in the group");
            messagesSayText("!             exceeded the limit not the whole group. Make that advisor a unique group.");
        }
        if (messagesVerbosity >= VerbosityAllData) {
            messagesSendToReport(messagesFormat("!         Donor[%d] %s has total donations %s\n", over.donor,
                                                donor.donorName,
                                                moneyToString(f.fiveYearSums[static_cast<size_t>(over.donor)], 0)));
            messagesSendToReport(messagesFormat("!         %s of which exceeds the 5 year two percent limit\n",
                                                moneyToString(over.excess, 12)));
        }
    }
}

// Schedule A Part II, the public support test of 170(b)(1)(A)(vi).
void printPartII(const ClassicFigures_t& f) {
    constexpr int yearLines = countOf(partIIyearLines);
    constexpr int incomeLines = countOf(partIIincomeLines);
    long yearSums[yearLines] = {};
    long incomeSums[incomeLines] = {};
    for (int i = 0; i < windowYears; ++i) {
        printYearHeading(f, i);
        for (int k = 0; k < yearLines; ++k) printYearLine(f, partIIyearLines[k], i, " ", yearSums[k]);
    }
    for (int k = 0; k < incomeLines; ++k)
        for (int i = 0; i < windowYears; ++i) printYearLine(f, partIIincomeLines[k], i, " ", incomeSums[k]);

    long line4columnF = yearSums[3];
    long line7columnF = line4columnF;
    long line11columnF = f.partIIline11f;
    printTwoPercentLimit(f);
    long line5columnF = f.partIIline5f;
    long line6columnF = line4columnF - line5columnF;

    printColumnFHeading();
    const long sums[] = {yearSums[0],   yearSums[1],   yearSums[2],   line4columnF,
                         line5columnF,  line6columnF,  line7columnF,  incomeSums[0],
                         incomeSums[1], incomeSums[2], line11columnF};
    static_assert(countOf(sums) == countOf(partIIsumLines), "one sum per line");
    printSumLines(partIIsumLines, sums, countOf(partIIsumLines));

    printFirstFiveYears(f, "!       Part II line 13            check the box (first 5 years)\n", "Part II");
    messagesSendToReport(messagesFormat("!       Part II line 14            %s (public support percentage)\n",
                                        percentToString(line6columnF, line11columnF, 8)));
    if (percentIsGreater(333, line6columnF, line11columnF)) {
        messagesSendToReport(messagesFormat("!       Part II line 16a support         OK (check the box)\n"));
    } else {
        messagesSendToReport(messagesFormat("!       Part II line 16a (33.3%% support) FAILED (do not check the box)\n"));
        if (percentIsGreater(100, line6columnF, line11columnF))
            messagesSendToReport(messagesFormat("!       Part II line 17a (10%% support) OK (check the box)\n"));
        else
            messagesSendToReport(
                messagesFormat("!       Part II line 17a (10%% support) FAILED (do not check the box)\n"));
    }
    messagesSendToReport("!\n");
    messagesSendToReport("!\n");
}

// Part III lines of each year block; the column (f) sums follow the same
// order, with line 8 (public support) after line 7c.
const YearLine partIIIyearLines[] = {
    {"!           Part III line  1 column ", &IncomeTypes_t::gifts, ShowAlways, "\n"},
    {"!           Part III line  2 column ", &IncomeTypes_t::admissionsEtc, ShowNonZero, "\n"},
    {"!           Part III line  3 column ", &IncomeTypes_t::notUnrelated, ShowNonZero, "\n"},
    {"!           Part III line  4 column ", &IncomeTypes_t::taxRevenue, ShowNonZero, "\n"},
    {"!           Part III line  5 column ", &IncomeTypes_t::governmentFreeUse, ShowNonZero, "\n"},
    {"!           Part III line  6 column ", &IncomeTypes_t::partIIIline6, ShowNonZero, "\n"},
    {"!           Part III line 7a column ", &IncomeTypes_t::disqualifiedPeople, ShowNonZero, "\n"},
    {"!           Part III line 7b column ", &IncomeTypes_t::excessOnePercent, ShowNonZero, "\n"},
    {"!           Part III line 7c column ", &IncomeTypes_t::partIIIline7c, ShowNonZero, "\n"},
    {"!           Part III line  9 column ", &IncomeTypes_t::partIIIline9, ShowNonZero, " (copy of line 6)\n"},
    {"!           Part III line 10a column ", &IncomeTypes_t::investmentEarnings, ShowNonZero, "\n"},
    {"!           Part III line 10b column ", &IncomeTypes_t::unrelatedBusiness, ShowNonZero, "\n"},
    {"!           Part III line 10c column ", &IncomeTypes_t::partIIIline10c, ShowNonZero, "\n"},
    {"!           Part III line 11 column ", &IncomeTypes_t::oldBusiness, ShowNonZero, "\n"},
    {"!           Part III line 12 column ", &IncomeTypes_t::otherIncome, ShowNonZero, "\n"},
    {"!           Part III line 13 column ", &IncomeTypes_t::partIIIline13, ShowNonZero, "\n"},
};
constexpr int partIIIline7cRow = 8;
constexpr int partIIIline6Row = 5;
const SumLine partIIIsumLines[] = {
    {"!       Part III line  1 column f ", ShowAlways, " (Gifts, Grants etc.)\n"},
    {"!       Part III line  2 column f ", ShowNonZero, " (Admissions and Sales)\n"},
    {"!       Part III line  3 column f ", ShowNonZero, " (Related Business)\n"},
    {"!       Part III line  4 column f ", ShowNonZero, " (Tax revenues)\n"},
    {"!       Part III line  5 column f ", ShowNonZero, " (Government Services)\n"},
    {"!       Part III line  6 column f ", ShowNonZero, " (Total Support)\n"},
    {"!       Part III line 7a column f ", ShowNonZero, " (Officer disqualified)\n"},
    {"!       Part III line 7b column f ", ShowNonZero, " (large non-donation)\n"},
    {"!       Part III line 7c column f ", ShowNonZero, " (not public sum 7a+7b)\n"},
    {"!       Part III line  8 column f ", ShowAlways, " (public support)\n"},
    {"!       Part III line  9 column f ", ShowPositive, " (copy line 6)\n"},
    {"!       Part III line 10a column f ", ShowPositive, " (Investment income)\n"},
    {"!       Part III line 10b column f ", ShowPositive, " (Unrelated Income)\n"},
    {"!       Part III line 10c column f ", ShowPositive, " (sum 10a + 10b)\n"},
    {"!       Part III line  11 column f ", ShowPositive, "\n"},
    {"!       Part III line  12 column f ", ShowPositive, " (other income)\n"},
    {"!       Part III line 13 column f ", ShowPositive, " (total support)\n"},
};
static_assert(countOf(partIIIsumLines) == countOf(partIIIyearLines) + 1,
              "line 8 is the one column (f) line without a year line");

// Schedule A Part III, the support test of 509(a)(2).
void printPartIII(const ClassicFigures_t& f) {
    messagesSendToReport("! FORM 990 INFORMATION Part III 509(a)(2)\n");
    constexpr int yearLines = countOf(partIIIyearLines);
    long yearSums[yearLines] = {};
    for (int i = 0; i < windowYears; ++i) {
        printYearHeading(f, i);
        for (int k = 0; k < yearLines; ++k) printYearLine(f, partIIIyearLines[k], i, "", yearSums[k]);
    }
    long line8 = yearSums[partIIIline6Row] - yearSums[partIIIline7cRow];
    long line13columnF = yearSums[yearLines - 1];

    printColumnFHeading();
    long sums[yearLines + 1];
    for (int k = 0, s = 0; k < yearLines; ++k) {
        sums[s++] = yearSums[k];
        if (k == partIIIline7cRow) sums[s++] = line8;
    }
    printSumLines(partIIIsumLines, sums, countOf(partIIIsumLines));

    printFirstFiveYears(f, "!       Part III line 14             check the box (first 5 years)\n", "Part III");
    messagesSendToReport(messagesFormat("!       Part III line 15 column f %s (public support percentage)\n",
                                        percentToString(line8, line13columnF, 12)));
    if (percentIsGreater(333, line8, line13columnF))
        messagesSendToReport(messagesFormat("!       Part III line 19a 33%% support        OK (check the box)\n"));
    else
        messagesSendToReport("!       Part III line 19a support       FAILED (do not check the box)\n");
}

// Schedule A Part II and Part III; only the heading and a note when there
// are no donations at all.
void printForm990info(const ClassicFigures_t& f) {
    messagesSendToReport("! FORM 990 INFORMATION Part II 509(a)(1)\n");
    if (f.firstDonationYear == -1) {
        messagesSendToReport("!   no donations at all\n");
        return;
    }
    printPartII(f);
    printPartIII(f);
}

// ---------------------------------------------------------------------------
// Listings

// The years with donations in a name's record: year, share of that year's
// total, amount; yearLead is the text before the year.
void printYearsOfName(const ClassicFigures_t& f, const DonorData_t& donor, const char* yearLead) {
    for (const YearAmount& year : donor.yearTotals) {
        messagesSendToReport(messagesFormat("%s%d %s ", yearLead, calendarYear(year.yearIndex),
                                            percentToString(year.amount, f.allDonationsByYear[year.yearIndex], 8)));
        messagesSendToReport(messagesFormat("%s\n", moneyToString(year.amount, 12)));
    }
}

// Donations by tax year, with a note on the first three years, whose
// size matters for the first years of a new organization.
void printYears(const ClassicFigures_t& f) {
    messagesSendToReport("! Donations by year\n");
    messagesSendToReport("!           Percent of all years\n");
    messagesSendToReport("!            !        Total for year\n");
    messagesSendToReport("!            !         !          Total Ever\n");
    messagesSendToReport("!            !         !           !\n");
    constexpr long earlyYearLimit = 5000000; // $50,000.00
    int firstYearIndex = -1;
    for (int y = 0; y < yearsInTable; ++y) {
        long total = f.allDonationsByYear[y];
        if (total == 0) continue;
        if (firstYearIndex == -1) firstYearIndex = y;
        messagesSendToReport(messagesFormat("!   %d", calendarYear(y)));
        messagesSendToReport(messagesFormat("%s", percentToString(total, f.allDonationsEver, 10)));
        messagesSendToReport(messagesFormat("%s", moneyToString(total, 12)));
        messagesSendToReport(messagesFormat("%s", moneyToString(f.allDonationsEver, 12)));
        if (y <= firstYearIndex + 2) {
            if (total > earlyYearLimit)
                messagesSendToReport(
                    messagesFormat("  early year exceeds $50K by %s", moneyToString(total - earlyYearLimit, 12)));
            else
                messagesSendToReport("  early year below $50K");
        }
        messagesSendToReport("\n");
    }
    messagesSendToReport("!\n");
    messagesSendToReport(messagesFormat("! Total of all years %s\n", moneyToString(f.allDonationsEver, 0)));
}

// Officers, directors, trustees and family, with their gifts by year.
void excludedGivers(const ClassicFigures_t& f) {
    checkDonorTable("excludedGivers");
    if (messagesVerbosity < VerbosityAllData) return;
    messagesSendToReport("! Excluded givers: OFFICERS, DIRECTORS, TRUSTEES and FAMILY\n");
    long excludedTotal = 0;
    int names = namesInUse();
    for (int n = 0; n < names; ++n) {
        const DonorData_t& donor = allDonors[n];
        if (!ruleOf(donor).disqualified || donor.totalDonations == 0) continue;
        excludedTotal += donor.totalDonations;
        messagesSendToReport(
            messagesFormat("!    Donor[%d] '%s' type %s ", n, donor.donorName, fundingSourceName(donor.source)));
        messagesSendToReport(
            messagesFormat("gave a total of %s ", percentToString(donor.totalDonations, f.allDonationsEver, 0)));
        messagesSendToReport(messagesFormat("%s\n", moneyToString(donor.totalDonations, 12)));
        printYearsOfName(f, donor, "!      ");
    }
    messagesSendToReport(messagesFormat("!  All officers gave: %s\n", moneyToString(excludedTotal, 0)));
}

// Every name with its share of all donations; at level 1 only the names
// bound to a kind of funding source, at level 2 and above every name with
// its years.
void printDonors(const ClassicFigures_t& f) {
    if (messagesVerbosity < VerbosityExplaination) return;
    messagesSendToReport("! DONORS\n");
    bool allNames = messagesVerbosity >= VerbosityAllData;
    int names = namesInUse();
    for (int n = 0; n < names; ++n) {
        const DonorData_t& donor = allDonors[n];
        if (personsIsSpelling(n)) continue;
        if (allNames || donor.source != SourceDonor) {
            messagesSendToReport(messagesFormat("!   Donor[%d] %s donated %s which was ", n, donor.donorName,
                                                moneyToString(donor.totalDonations, 0)));
            messagesSendToReport(
                messagesFormat("%s of total donations", percentToString(donor.totalDonations, f.allDonationsEver, 0)));
            if (donor.source != SourceDonor)
                messagesSendToReport(messagesFormat(" type of source %s", fundingSourceName(donor.source)));
            messagesSendToReport("\n");
        }
        if (allNames) printYearsOfName(f, donor, "!     ");
    }
}

// The five window years from the final year back: the year's donations,
// the sum of it and the four years before, and the running total.
void printContributionSummary(const ClassicFigures_t& f) {
    messagesSendToReport("! CONTRIBUTION SUMMARY\n");
    messagesSendToReport("!\n");
    messagesSendToReport("! Year     this year        last 5 years          Sum of only the form 990 years\n");
    if (f.finalYear > lastTableYear) {
        messagesSay(MessageTypeError, 0, -1, "%ld is too large for table of years", f.finalYear);
        return;
    }
    if (f.finalYear >= firstTableYear) {
        int finalIndex = static_cast<int>(f.finalYear - firstTableYear);
        for (int y = finalIndex; y > finalIndex - windowYears && y >= 0; --y) {
            messagesSendToReport(messagesFormat("! %ld  ", static_cast<long>(calendarYear(y))));
            messagesSendToReport(messagesFormat("%s      ", moneyToString(f.allDonationsByYear[y], 12)));
            long lastFiveYears = 0;
            for (int back = y; back > y - windowYears && back > 0; --back) lastFiveYears += f.allDonationsByYear[back];
            messagesSendToReport(messagesFormat("  %s        ", moneyToString(lastFiveYears, 12)));
            messagesSendToReport(messagesFormat("%s\n", moneyToString(f.contributionsToDate[y], 12)));
        }
    }
    messagesSendToReport("!\n");
}

// Totals by kind of funding source, the directors, officers and trustees,
// and (for testing) every name's five-year sum.
void printSources(const ClassicFigures_t& f) {
    messagesSendToReport("! Support by Funding Source\n");
    for (unsigned kind = SourceFirst; kind < SourceCount; ++kind) {
        if (f.totalBySource[kind] == 0) continue;
        messagesSendToReport(messagesFormat("!    %s ", percentToString(f.totalBySource[kind], f.allDonationsEver, 0)));
        messagesSendToReport(messagesFormat("%s from source %s\n", moneyToString(f.totalBySource[kind], 0),
                                            fundingSourceName(static_cast<FundingSource_t>(kind))));
    }
    messagesSendToReport("!\n");
    int names = namesInUse();
    if (messagesVerbosity >= VerbosityExplaination) {
        messagesSendToReport("! Directors, Officers or Trustees\n");
        for (int n = 0; n < names; ++n) {
            const DonorData_t& donor = allDonors[n];
            if (!ruleOf(donor).officer || personsIsSpelling(n)) continue;
            messagesSendToReport(messagesFormat("!    %s is a %s and gave or provided ", donor.donorName,
                                                fundingSourceName(donor.source)));
            messagesSendToReport(messagesFormat("%s ", percentToString(donor.totalDonations, f.allDonationsEver, 0)));
            messagesSendToReport(messagesFormat("%s over all years\n", moneyToString(donor.totalDonations, 0)));
        }
    }
    messagesSendToReport(messagesFormat("! A total of %d directors, officers or trustees\n", f.numberOfficers));
    messagesSendToReport(messagesFormat("!    who donated %s over all years\n", moneyToString(f.allOfficerDonations, 0)));
    messagesSendToReport(
        messagesFormat("!    %s of all donations\n", percentToString(f.allOfficerDonations, f.allDonationsEver, 0)));
    messagesSendToReport("!\n");
    if (messagesVerbosity >= VerbosityTesting) {
        for (int n = 0; n < names; ++n) {
            const DonorData_t& donor = allDonors[n];
            if (f.fiveYearSums[static_cast<size_t>(n)] == 0) continue;
            messagesSendToReport(messagesFormat("! Donor[%d] %s contributed %s over the 5 year period\n", n,
                                                donor.donorName, moneyToString(f.fiveYearSums[static_cast<size_t>(n)], 0)));
        }
    }
}

} // namespace

void classicPrint(const ClassicFigures_t& f) {
    checkDonorTable("start compute totals");
    printTotals(f);
    checkDonorTable("totals computed");
    messagesSendToReport("!\n");
    printYears(f);
    checkDonorTable("years printed");
    messagesSendToReport("!\n");
    excludedGivers(f);
    messagesSendToReport("!\n");
    printForm990info(f);
    messagesSendToReport("!\n");
    printDonors(f);
    messagesSendToReport("!\n");
    printContributionSummary(f);
    messagesSendToReport("!\n");
    printSources(f);
    messagesSendToReport("!\n");
}
