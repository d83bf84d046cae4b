// Schedule B (scheduleb.h): the contributors of the final year, found from
// the donor table's single large amounts, and the rule that sets the
// threshold, from the worksheet's Part II box.
//
// Which kinds of funding source are contributions is a table, one row per
// kind.  Each name's total of the year is read from the donor table's
// single amounts of $1,000 or more (donorTableAddLargeAmounts) and the
// year's contributions from its totals by tax year.  Every test compares
// whole cents: total >= $5,000 and total x 50 >= line 1h for the special
// rule, so that 2% of line 1h needs no rounding; the threshold shown is the
// smallest total in cents that passes.  The contributors are sorted by
// total with a stable sort, so equal totals keep the order of the table
// (the order in which the lists first named them).
#include "scheduleb.h"

#include <algorithm>
#include <cstring>

#include "donortable.h"
#include "messages.h"

namespace {

// Whether the amounts of each kind of funding source are contributions.
constexpr bool contributionKinds[] = {
    true,  // SourceDonor
    true,  // SourceGovernment: governmental units are contributors
    true,  // SourceCharity
    true,  // SourceDAF
    true,  // SourceDAFsingleDonor
    true,  // SourceOfficer
    true,  // SourceDirector
    true,  // SourceTrustee
    false, // SourceTax: tax revenues
    false, // SourceFreeUse: services or facilities of a governmental unit
    false, // SourceUnrelatedBusiness
    false, // SourceNotUnrelated: receipts of activities
    false, // SourceOldBusiness
    false, // SourceOtherIncome
    false, // SourceAdmissions: receipts, a ticket is no gift
    false, // SourceSales
    true,  // SourceFamily
    false, // SourceRevenue
    false, // SourceInvestment
    true,  // SourceUnusual: unusual grants are contributions
};
static_assert(sizeof contributionKinds / sizeof contributionKinds[0] == SourceCount,
              "one row per kind of funding source");

// The boxes of Part II that make the organisation a 33 1/3% organisation.
constexpr FormLine_t specialRuleBoxes[] = {FormLineII13, FormLineII16a, FormLineII16b};

constexpr size_t moneySize = 48;

const char* money(char* pOut, long cents, bool whole = false) {
    return worksheetMoneyText(pOut, moneySize, cents, true, whole);
}

} // namespace

std::vector<long> scheduleBTotals(long year) {
    unsigned names = donorTableNamesInUse();
    std::vector<long> totals(names, 0);
    donorTableAddLargeAmounts(static_cast<int>(year - firstTableYear), totals);
    for (unsigned n = 0; n < names; ++n)
        if (!contributionKinds[allDonors[static_cast<int>(n)].source]) totals[n] = 0;
    return totals;
}

ScheduleB_t scheduleBCompute(const Worksheet_t& sheet, long contributions, ScheduleParts_t parts) {
    ScheduleB_t scheduleB{};
    scheduleB.specialBox = FormLineCount;
    scheduleB.partIIbox = FormLineCount;
    if (!sheet.computed) return scheduleB;
    scheduleB.computed = true;
    scheduleB.year = sheet.thisYear.finalYear;
    scheduleB.unit = sheet.unit;
    int yearIndex = static_cast<int>(scheduleB.year - firstTableYear);

    unsigned names = donorTableNamesInUse();
    // The table keeps every sum of its amounts far inside a long.
    for (unsigned n = 0; n < names; ++n) {
        const DonorData_t& donor = allDonors[static_cast<int>(n)];
        if (contributionKinds[donor.source]) scheduleB.listsContributions += donor.yearTotals[yearIndex];
    }
    scheduleB.line1hGiven = contributions >= 0;
    scheduleB.line1h = contributions >= 0 ? contributions : scheduleB.listsContributions;
    if (sheet.unit == WorksheetWholeDollars) {
        scheduleB.line1hRounded = scheduleB.line1h != worksheetWholeDollars(scheduleB.line1h);
        scheduleB.line1h = worksheetWholeDollars(scheduleB.line1h);
    }

    scheduleB.partIIIalone = parts == SchedulePartIII;
    scheduleB.partIIalone = parts == SchedulePartII;
    scheduleB.partIIbox = worksheetCheckedBox(sheet.thisYear, WorksheetPartII);
    for (FormLine_t box : specialRuleBoxes)
        if (scheduleB.partIIbox == box && !scheduleB.partIIIalone) scheduleB.specialBox = box;
    scheduleB.special = scheduleB.specialBox != FormLineCount;

    // The smallest total in cents of at least 2% of line 1h.
    if (scheduleB.line1h > 0) scheduleB.twoPercent = scheduleB.line1h / 50 + (scheduleB.line1h % 50 != 0 ? 1 : 0);
    scheduleB.threshold = scheduleB.special ? std::max(scheduleBFloor, scheduleB.twoPercent) : scheduleBFloor;

    std::vector<long> totals = scheduleBTotals(scheduleB.year);
    for (unsigned n = 0; n < totals.size(); ++n)
        if (totals[n] >= scheduleB.threshold) scheduleB.contributors.push_back({static_cast<int>(n), totals[n]});
    std::stable_sort(scheduleB.contributors.begin(), scheduleB.contributors.end(),
                     [](const ScheduleBContributor_t& a, const ScheduleBContributor_t& b) { return a.total > b.total; });
    return scheduleB;
}

void scheduleBPrint(const ScheduleB_t& scheduleB) {
    if (!scheduleB.computed) return;
    bool whole = scheduleB.unit == WorksheetWholeDollars;
    char amount[moneySize], other[moneySize];
    messagesSendToReport(messagesFormat("!\n! Schedule B (Schedule of Contributors), %ld\n", scheduleB.year));
    messagesSendToReport("!   Contributions: the gifts of the kinds on line 1 and the unusual grants; a contributor's "
                         "total counts each gift of $1,000 or more (each line of a list is one gift).\n");
    if (scheduleB.line1hGiven)
        messagesSendToReport(messagesFormat("!   Form 990 Part VIII line 1h: $%s as given%s (the lists hold $%s of "
                                            "contributions in %ld).\n",
                                            money(amount, scheduleB.line1h, whole),
                                            scheduleB.line1hRounded ? ", rounded to the dollar" : "",
                                            money(other, scheduleB.listsContributions), scheduleB.year));
    else
        messagesSendToReport(messagesFormat("!   Form 990 Part VIII line 1h: $%s from the lists, their contributions "
                                            "of %ld (--contributions gives the return's own figure).\n",
                                            money(amount, scheduleB.line1h, whole), scheduleB.year));

    const char* box = worksheetLineText(scheduleB.partIIbox).number;
    money(other, scheduleB.threshold);
    if (scheduleB.special) {
        messagesSendToReport(messagesFormat("!   Special rule: Part II box %s is checked (a 33 1/3%% organization): "
                                            "contributors of at least the greater of $5,000 and 2%% of line 1h, "
                                            "$%s here: $%s or more.\n",
                                            box, money(amount, scheduleB.twoPercent), other));
        if (!scheduleB.partIIalone)
            messagesSendToReport("!   The rule follows Part II; an organization that files Part III (Part I line "
                                 "10) uses the general rule (--part=III).\n");
    } else if (scheduleB.partIIIalone) {
        messagesSendToReport(messagesFormat("!   General rule: the organization files Part III, where the special "
                                            "rule does not apply: contributors of $%s or more.\n",
                                            other));
    } else if (scheduleB.partIIbox != FormLineCount) {
        messagesSendToReport(messagesFormat("!   General rule: Part II box %s is checked, not 13, 16a or 16b: "
                                            "contributors of $%s or more.\n",
                                            box, other));
    } else {
        messagesSendToReport(messagesFormat("!   General rule: no box of Part II is checked: contributors of $%s or "
                                            "more.\n",
                                            other));
    }

    size_t count = scheduleB.contributors.size();
    if (count == 0) {
        messagesSendToReport(messagesFormat("!   Form 990 Part IV line 2, Schedule B required: No, no contributor "
                                            "has $%s or more.\n",
                                            other));
        return;
    }
    messagesSendToReport(messagesFormat("!   Form 990 Part IV line 2, Schedule B required: Yes, %zu contributor%s.\n",
                                        count, count == 1 ? "" : "s"));
    // The totals' column: 13 wide, or one wider than the longest.
    int width = 13;
    for (const ScheduleBContributor_t& entry : scheduleB.contributors)
        width = std::max(width, static_cast<int>(std::strlen(money(amount, entry.total, whole))) + 1);
    messagesSendToReport(messagesFormat("!   %4s  %-40s%*s\n", "No.", "Name", width, "Total"));
    size_t number = 0;
    for (const ScheduleBContributor_t& entry : scheduleB.contributors)
        messagesSendToReport(messagesFormat("!   %4zu  %-40s%*s\n", ++number, allDonors[entry.donor].donorName, width,
                                            money(amount, entry.total, whole)));
    messagesSendToReport("!   Addresses and the type of each contribution (person, payroll, noncash) are not in the "
                         "lists: complete them from the organization's records.\n");
}

bool scheduleBWriteCsv(FILE* pFile, const ScheduleB_t& scheduleB) {
    bool whole = scheduleB.unit == WorksheetWholeDollars;
    bool ok = worksheetWriteCsvField(pFile, "number", false) && worksheetWriteCsvField(pFile, "name", false) &&
              worksheetWriteCsvField(pFile, "total", true);
    char number[24], total[moneySize];
    size_t n = 0;
    for (const ScheduleBContributor_t& entry : scheduleB.contributors) {
        if (!ok) break;
        std::snprintf(number, sizeof number, "%zu", ++n);
        ok = worksheetWriteCsvField(pFile, number, false) &&
             worksheetWriteCsvField(pFile, allDonors[entry.donor].donorName, false) &&
             worksheetWriteCsvField(pFile, worksheetMoneyText(total, sizeof total, entry.total, false, whole), true);
    }
    return ok && std::fflush(pFile) == 0 && !std::ferror(pFile);
}
