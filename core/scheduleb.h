// Schedule B (Schedule of Contributors) of Form 990 for the final year of a
// worksheet: which rule applies and at what threshold, whether Schedule B
// is required (Form 990 Part IV line 2), and the contributors to list.
//
// Contributions are the amounts of the names of the gift kinds (those of
// Schedule A line 1: donors, governmental units, public charities, donor-
// advised funds, officers, directors, trustees and family members) and of
// the unusual grants; receipts of admissions, sales and services,
// investment income, tax revenues and other income are not.  A
// contributor's total counts only its single amounts of $1,000 or more in
// the final year, less its refunds of $1,000 or more (donortable.h: each
// line of a list is one gift).  The special rule of a 33 1/3% organisation
// applies when Part II line 13, 16a or 16b is checked and the organisation
// files Part II (the Parts chosen are not Part III alone): each contributor
// of at least the greater of $5,000 and 2% of Form 990 Part VIII line 1h is
// listed.  Otherwise the general rule lists each contributor of $5,000 or
// more.  Line 1h is the amount given (--contributions), or else the final
// year's contributions in the lists, either rounded to the dollar in whole
// dollars, as the return enters it.  The test compares each total's exact cents; in whole dollars
// the totals are shown rounded to the dollar.
//
// scheduleBCompute reads the donor table and the worksheet and prints
// nothing; scheduleBPrint writes its part of the report's worksheet
// section; scheduleBWriteCsv writes the contributors as CSV.
#ifndef QUINDLE_CORE_SCHEDULEB_H
#define QUINDLE_CORE_SCHEDULEB_H

#include <cstdio>
#include <vector>

#include "worksheet.h"

constexpr long scheduleBFloor = 500000;          // $5,000.00
constexpr long scheduleBSmallestGift = 100000;   // $1,000.00: smaller gifts are not counted
static_assert(scheduleBSmallestGift == donorTableLargeAmount, "the donor table keeps the gifts counted");

// A contributor listed: a name of the donor table and its total.
struct ScheduleBContributor_t {
    int donor;
    long total; // cents of its contributions of $1,000 or more in the year
};

struct ScheduleB_t {
    bool computed; // false: the worksheet was not computed, and nothing else holds
    long year;     // the final year
    WorksheetUnit_t unit;
    bool special;          // the special rule of a 33 1/3% organisation applies
    FormLine_t specialBox; // Part II line 13, 16a or 16b, checked: why the special rule applies
    bool partIIIalone;     // the Parts chosen are Part III alone: Part II's boxes are not on the return
    bool partIIalone;      // the Parts chosen are Part II alone
    FormLine_t partIIbox;  // the box Part II checks, whether or not the special rule applies
    bool line1hGiven;      // line 1h was given; otherwise it is the contributions in the lists
    long line1h;           // Form 990 Part VIII line 1h, cents (in whole dollars, rounded to the dollar)
    bool line1hRounded;    // in whole dollars, the amount given or the lists' had cents
    long listsContributions; // the year's contributions in the lists, cents, exact
    long twoPercent;         // 2% of line 1h rounded up to the cent; 0 for a line 1h not above zero
    long threshold;          // the smallest total listed, cents
    std::vector<ScheduleBContributor_t> contributors; // largest total first, equal totals in table order
};

// The Schedule B total of each name of the donor table in the tax year
// year, by table index: its gifts of $1,000 or more less its refunds of
// $1,000 or more when its kind is a contribution kind, 0 otherwise.  The
// one place where the table's names become contributors.
std::vector<long> scheduleBTotals(long year);

// Schedule B for the final year of sheet, from the donor table as it
// stands: contributions, when not -1, is Form 990 Part VIII line 1h in
// cents (zero or more); parts are the Parts the organisation files.  Not
// computed when the sheet is not.  Reads the table, changes nothing, prints
// nothing.
ScheduleB_t scheduleBCompute(const Worksheet_t& sheet, long contributions, ScheduleParts_t parts);

// Writes Schedule B's part of the worksheet section through
// messagesSendToReport: what counts as a contribution, line 1h and where it
// comes from, the rule and its threshold with the reason, the answer to
// Form 990 Part IV line 2, the contributors numbered from 1 with their
// totals, and what the organisation must add from its own records.
// Nothing when not computed.
void scheduleBPrint(const ScheduleB_t& scheduleB);

// Writes the contributors to pFile as CSV (RFC 4180): the header
// "number,name,total", then one record per contributor, its total as the
// worksheet's CSV file writes amounts ("1234.56", in whole dollars "1235").
// True when every write succeeded; the caller names the file in any error.
bool scheduleBWriteCsv(FILE* pFile, const ScheduleB_t& scheduleB);

#endif
