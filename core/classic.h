// The classic analysis: from the donor table, the yearly totals, the five
// tax years of the window ending with the final Form 990 year and the
// Schedule A Part II and Part III figures of each, as the report's classic
// sections print them (classicPrint), with the listings that let the user
// check them.
//
// Years are tax years named by the four-digit calendar year they begin in;
// per-year tables are indexed by year - 1900 (1900 to 2155).  Every figure
// is a count of cents in a long.  A final year outside 1905 to 2155 is
// refused by the calculation and never used as an index.
#ifndef QUINDLE_CORE_CLASSIC_H
#define QUINDLE_CORE_CLASSIC_H

#include <vector>

#include "donortable.h"
#include "fundingsource.h"
#include "settings.h"

// The Schedule A figures of one year of the window.
struct IncomeTypes_t {
    int year; // tax year - 1900
    long gifts;
    long admissionsEtc;
    long notUnrelated;
    long taxRevenue;
    long governmentFreeUse;
    long partIIline4;
    long partIIline7;
    long partIIIline6;
    long disqualifiedPeople;
    long excessOnePercent;
    long partIIIline7c;
    long partIIIline9;
    long investmentEarnings;
    long unrelatedBusiness;
    long partIIIline10c;
    long oldBusiness;
    long otherIncome;
    long partIIIline13;
    long onePercentLimit;
};

// How far the calculation got.
enum ClassicOutcome_t : unsigned {
    ClassicComputed,     // the window's figures are formed
    ClassicNoDonations,  // no tax year has amounts: nothing is formed
    ClassicFinalTooEarly, // the final year's window begins before 1900
    ClassicFinalTooLate, // the final year is after 2155
};

// Part II line 5: a name whose five-year sum exceeds two percent of total
// support.
struct ClassicOverTwoPercent_t {
    int donor;   // index in the donor table
    long excess; // its five-year sum less the limit
    bool group;  // a donor-advised fund, which the limit should take advisor by advisor
};

// Amounts of a name whose tax year comes before the table of years (the
// first months of 1900 with a fiscal start after January).
struct ClassicEarlyAmount_t {
    int donor;
    long amount;
};

// What the classic analysis found.
struct ClassicFigures_t {
    ClassicOutcome_t outcome;
    long finalYear;          // as chosen; else the latest tax year with amounts, 1900 when there is none
    bool finalYearDefaulted; // taken from the lists, not chosen
    long firstDonationYear;  // the earliest tax year with amounts; -1: none
    long yearsOfDonations;   // final year - first donation year + 1, held within +-2^40
    IncomeTypes_t support5yr[windowYears]; // element 0 the final year
    long totalBySource[SourceCount];
    long allDonationsByYear[yearsInTable];
    long contributionsToDate[yearsInTable]; // the running total of the years with amounts
    long allDonationsEver;
    int numberOfficers;       // names of a kind counted among directors, officers and trustees
    long allOfficerDonations; // their amounts in tax years of the table
    std::vector<long> fiveYearSums;               // of each name in use, over the window
    std::vector<ClassicEarlyAmount_t> earlyAmounts; // by name
    // Part II: line 11 column (f), its two percent, and the names over it
    // (by name) with line 5, the sum of their excess.
    long partIIline11f;
    long twoPercentLimit;
    std::vector<ClassicOverTwoPercent_t> overTwoPercent;
    long partIIline5f;
};

// The classic figures of the donor table as it stands for finalYear (-1:
// the latest tax year whose amounts do not sum to zero).  Reads the table,
// changes nothing, prints nothing: the same table and final year always
// give the same figures.
ClassicFigures_t classicCompute(long finalYear);

// The final year that classicCompute(finalYear) takes when there are
// amounts; -1 when finalYear is -1 and no tax year has amounts that do not
// sum to zero.
long classicFinalYear(long finalYear);

// Writes the classic sections of the report (the messages on the years
// taken, donations by year, excluded givers, Schedule A Part II and Part
// III, donors, contribution summary, support by funding source), each
// followed by the line "!", through the message channel; what is listed
// follows the message level.
void classicPrint(const ClassicFigures_t& figures);

#endif
