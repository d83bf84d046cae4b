// The names as the worksheet reads them (worksheet_internal.h): what forming
// the figures of a final year asks of them, answered two ways from the
// donor table (amounts by tax year of the names below the first empty one,
// in cents), and the worksheet of a final year read so (worksheetCompute).
//
// Name by name, the straightforward computation kept as the reference:
// every name is gathered again for each final year asked (its amounts of
// the window, the year it became a substantial contributor before the
// final year), copied again with each new gift, and walked again for each
// line.  Its cost grows with the names times the figures asked.  Both ways
// read the related groups of persons.h: a group has one 2% limit on line 5,
// is one person for the substantial-contributor test, and each of its names
// is disqualified from the year the first of them is.
//
// From the table: two passes over the names answer every final year from
// one range.  The first sums the amounts by kind and by year, which gives
// every line formed from the kinds and the base of the
// substantial-contributor test year by year.  Those lines give the limits
// of line 5 (2% of line 11(f)) and of line 7b (the larger of $5,000 and 1%
// of line 13, year by year) without a gift, in cents and in whole dollars;
// a new gift only raises them, as it only raises lines 11(f) and 13(e).
// So the second pass keeps of each final year only the window totals of
// limited names above its lower limit (and the count of limited names with
// no amount in the window, whose total is zero), and of each year only the
// receipts above its lower limit: sorted, with their running sums, they
// give any line 5 or 7b for a limit no lower, with a gift or without, in a
// binary search.  The same pass finds the year each name became a
// substantial contributor: the first year whose sum of its amounts to date
// is more than $5,000 and 2% of the base to date.  A new gift only raises
// the base, so of the names that become one in a final year (newcomers, by
// their gifts to date, largest first) it keeps a leading run; line 7a of the
// years before the final year never changes, and its final year loses the
// amounts of the newcomers the gift pushed out.  The statements (the lists
// behind lines 5, 7a and 7b, the contributors, the unusual grants and the
// other income) are kept in table order for one final year and the year
// before; a gift only takes names off them and adds the new donor last.
// The related groups are read before the names, each as one person: its
// window totals among the names', its year as a substantial contributor
// (its contributors newcomers of that year together), and the year from
// which its names are disqualified, which the second pass then applies to
// each name in table order.  A gift that pushes a group out of the
// contributors of its first year as one also puts its names' receipts of
// that year back on line 7b.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "donortable.h"
#include "persons.h"
#include "worksheet_internal.h"

namespace {

constexpr int columnF = worksheetColumnF;
constexpr int columnE = windowYears - 1;
constexpr long contributorFloor = worksheetContributorFloor;

unsigned kindBit(FundingSource_t kind) { return 1u << kind; }

// More than $5,000 and more than 2% of the base.
bool substantial(long given, long base) { return given > contributorFloor && static_cast<__int128>(given) * 50 > base; }

// One person as the worksheet's per-person tests see it (the 2% limit of
// Part II line 5, the substantial-contributor test, the disqualified persons
// of line 7a and the payers of line 7b): the name that stands for it in the
// statements (an index into allDonors), its kind, and its amounts by tax
// year up to a last year, in increasing order of year, none of them 0.
struct PersonAmounts {
    int donor;
    FundingSource_t kind;
    const YearAmount* entries;
    int count;
};

// Calls visit(const PersonAmounts&) for every person of the table in table
// order, with its amounts of the year indexes up to lastIndex.  Every name
// below the first empty one is a person of its own; this is the one place
// that makes persons of the names, for both ways of reading them; each way
// joins the names of a related group for the tests that take it as one.
template <class Visit> void forEachPerson(int lastIndex, Visit visit) {
    unsigned names = donorTableNamesInUse();
    YearAmount entries[yearsInTable];
    for (unsigned n = 0; n < names; ++n) {
        const DonorData_t& donor = allDonors[static_cast<int>(n)];
        int count = 0;
        for (const YearAmount& entry : donor.yearTotals) {
            if (entry.yearIndex > lastIndex) break;
            entries[count++] = entry;
        }
        visit(PersonAmounts{static_cast<int>(n), donor.source, entries, count});
    }
}

// The amount of record donor in year index yearIndex (0: none).
long amountIn(int donor, int yearIndex) {
    for (const YearAmount& entry : allDonors[donor].yearTotals) {
        if (entry.yearIndex == yearIndex) return entry.amount;
        if (entry.yearIndex > yearIndex) break;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Name by name

// A name as the worksheet sees it.  The names of a related group (persons.h)
// are one person for the substantial-contributor test, and each is
// disqualified from the year the first of them is.
struct Person {
    int donor;
    FundingSource_t kind;
    long window[windowYears]; // (a) to (e)
    long sinceYear;           // a substantial contributor from this year on; -1: not one
    long given;               // its (its group's) amounts of every year up to sinceYear, or the final year
    int group = -1;           // its related group; -1: none
    long relatedSince = -1;   // disqualified through its group from this year on; -1: not so
    int relatedTo = -1;       // the name of the group that disqualifies it so
    const WorksheetKindRule& rule() const { return worksheetKindRules[kind]; }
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

// The first year before the final year index in which the person's amounts
// up to then (those up to the final year) are substantial against base[y],
// the gifts of every name up to then; -1 when there is none, given then
// being its amounts up to and including the final year.
// contributorBefore for the amounts of each year index from first on.
long contributorFrom(const long* amounts, int first, const long* base, int finalIndex, long& given) {
    given = 0;
    for (int y = first; y < finalIndex; ++y) {
        given += amounts[y];
        if (substantial(given, base[y])) return firstTableYear + y;
    }
    given += amounts[finalIndex];
    return -1;
}

// Adds the name's amounts of each year index up to finalIndex to amounts;
// first becomes the earliest of its years, when earlier.
void addAmounts(const DonorData_t& donor, int finalIndex, long* amounts, int& first) {
    for (const YearAmount& entry : donor.yearTotals) {
        if (entry.yearIndex > finalIndex) break;
        amounts[entry.yearIndex] += entry.amount;
        first = std::min(first, entry.yearIndex);
    }
}

long contributorBefore(const PersonAmounts& person, const long* base, int finalIndex, long& given) {
    // Each year's amount, read once; the test runs every year from the first
    // with an amount, since the base can shrink (refunds) in a year in which
    // the name gave nothing.
    long amounts[yearsInTable] = {};
    int first = finalIndex;
    for (int k = 0; k < person.count; ++k) {
        amounts[person.entries[k].yearIndex] = person.entries[k].amount;
        first = std::min(first, person.entries[k].yearIndex);
    }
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

// Every name of a final year with its amounts of the window and the year it
// became a substantial contributor before the final year, and the gifts of
// every name up to and including the final year, the base of the
// substantial-contributor test without a new gift.
struct Gathered {
    long finalYear;
    std::vector<Person> persons;
    long giftsBefore;
};

std::shared_ptr<const Gathered> gatherPersons(long finalYear) {
    auto gathered = std::make_shared<Gathered>();
    gathered->finalYear = finalYear;
    unsigned names = donorTableNamesInUse();
    int finalIndex = static_cast<int>(finalYear - firstTableYear);
    long base[yearsInTable] = {};
    for (unsigned n = 0; n < names; ++n) {
        if (!worksheetKindRules[allDonors[n].source].base) continue;
        for (const YearAmount& entry : allDonors[n].yearTotals)
            if (entry.yearIndex <= finalIndex) base[entry.yearIndex] += entry.amount;
    }
    for (int y = 1; y <= finalIndex; ++y) base[y] += base[y - 1];
    gathered->giftsBefore = base[finalIndex];

    std::vector<Person>& persons = gathered->persons;
    persons.reserve(names + 1);
    forEachPerson(finalIndex, [&](const PersonAmounts& amounts) {
        Person person = {amounts.donor, amounts.kind, {}, -1, 0};
        for (int k = 0; k < amounts.count; ++k) {
            int c = amounts.entries[k].yearIndex - (finalIndex - (windowYears - 1));
            if (c >= 0) person.window[c] = amounts.entries[k].amount;
        }
        // A related group's names are tested together (groupContributors).
        if (person.rule().contributor && personsGroupOf(amounts.donor) < 0)
            person.sinceYear = contributorBefore(amounts, base, finalIndex, person.given);
        persons.push_back(person);
    });
    groupContributors(persons, base, finalIndex);
    return gathered;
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

// Every answer from a walk over the persons of the final year.
class PersonWalk final : public WorksheetNames {
public:
    PersonWalk(const Gathered& gathered, long newGift) : finalYear(gathered.finalYear) {
        giftsToDate = gathered.giftsBefore + newGift;
        persons = personsWithGift(gathered.persons, finalYear, giftsToDate, newGift);
        relateGroups(persons);
        for (const Person& person : persons) {
            for (int c = 0; c < windowYears; ++c) kindSums[person.kind][c] += person.window[c];
            if (person.sinceYear == -1) continue;
            if (person.donor == worksheetNewDonor)
                tally.newDonorContributor = true;
            else
                ++tally.contributors;
        }
    }

    long overLimit(long limit, std::vector<WorksheetExcess_t>* pList) override {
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
            if (pList) pList->push_back({person.donor, gifts, limit, gifts - limit});
            total += gifts - limit;
            if (person.donor == worksheetNewDonor)
                tally.newDonorOverLimit = true;
            else
                ++tally.overLimit;
        }
        for (unsigned g = 0; g < groupGifts.size(); ++g) {
            long gifts = groupGifts[g];
            if (gifts <= limit) continue;
            if (pList)
                pList->push_back({personsGroupMembers(static_cast<int>(g)).front(), gifts, limit, gifts - limit,
                                  static_cast<int>(g)});
            total += gifts - limit;
            ++tally.overLimit;
        }
        return total;
    }

    void fromDisqualified(long sums[windowYears], std::vector<WorksheetDisqualified_t>* pList) override {
        unsigned kinds = worksheetLineKinds(FormLineIII7a);
        for (const Person& person : persons) {
            if (!person.disqualified() || !(kinds & kindBit(person.kind))) continue;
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
            if (pList) pList->push_back(entry);
        }
    }

    long receiptsOver(int column, long onePercent, long limit, std::vector<WorksheetLargeReceipt_t>* pList) override {
        unsigned kinds = worksheetLineKinds(FormLineIII7b);
        long excess = 0, payers = 0;
        for (const Person& person : persons) {
            long amount = person.window[column];
            if (!(kinds & kindBit(person.kind)) || person.disqualifiedIn(year(column)) || amount <= limit) continue;
            if (pList) pList->push_back({year(column), person.donor, amount, onePercent, limit, amount - limit});
            excess += amount - limit;
            ++payers;
        }
        if (column == columnE) {
            tally.receiptsOverLimit = payers;
            tally.onePercentLimit = onePercent == limit;
        }
        return excess;
    }

    // The substantial contributors, and the names of the kinds listed for
    // Part VI with their amounts of the window.
    void listNames(WorksheetFigures_t& figures) override {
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

private:
    long finalYear;
    std::vector<Person> persons;
    long year(int column) const { return finalYear - (windowYears - 1) + column; }
};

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

// Every final year gathered afresh when asked, the last two kept for the
// gifts that follow.
class NameByName final : public WorksheetSource {
public:
    NameByName() { amountYears(earliestYear, latestYear); }
    void cover(long, long, long) override {}
    std::unique_ptr<WorksheetNames> names(long finalYear, long newGift, bool) const override {
        return std::make_unique<PersonWalk>(gathered(finalYear), newGift);
    }

private:
    mutable std::shared_ptr<const Gathered> kept[2];
    const Gathered& gathered(long finalYear) const {
        for (const auto& pKept : kept)
            if (pKept && pKept->finalYear == finalYear) return *pKept;
        kept[1] = kept[0];
        kept[0] = gatherPersons(finalYear);
        return *kept[0];
    }
};

// ---------------------------------------------------------------------------
// From the table

// Amounts above a floor, largest first, with their running sums: the sum of
// their excesses over any limit not below the floor.
struct SortedAmounts {
    long floor = 0;
    std::vector<long> amounts; // largest first
    std::vector<long> sums;    // sums[k]: the first k amounts

    void sort() {
        std::sort(amounts.begin(), amounts.end(), [](long a, long b) { return a > b; });
        sums.assign(amounts.size() + 1, 0);
        for (size_t k = 0; k < amounts.size(); ++k) sums[k + 1] = sums[k] + amounts[k];
    }
    // The amounts above limit: how many, and the sum of their excesses.  A
    // limit below the floor cannot be: the floor is the least limit that
    // any gift gives.
    __int128 over(long limit, long& count) const {
        if (limit < floor) std::abort();
        auto end = std::partition_point(amounts.begin(), amounts.end(), [limit](long a) { return a > limit; });
        count = end - amounts.begin();
        return static_cast<__int128>(sums[count]) - static_cast<__int128>(count) * limit;
    }
};

// An amount of a name, in table order.
struct NamedAmount {
    int donor;
    long amount;
};

// The names that become substantial contributors in a final year, largest
// gifts to date first, with the running sums of their amounts of the final
// year on line 7a.
struct Newcomers {
    struct Entry {
        long given;  // gifts to date
        long amount; // of the final year, on line 7a (0 when its kind is not)
        int donor;
        int group;   // its related group; -1: none
    };
    std::vector<Entry> entries;
    std::vector<long> amountSums; // amountSums[k]: of the first k

    void sort() {
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return a.given != b.given ? a.given > b.given : a.donor < b.donor;
        });
        amountSums.assign(entries.size() + 1, 0);
        for (size_t k = 0; k < entries.size(); ++k) amountSums[k + 1] = amountSums[k] + entries[k].amount;
    }
    // How many of them stay substantial against a base.
    long staying(long base) const {
        auto end = std::partition_point(entries.begin(), entries.end(),
                                        [base](const Entry& entry) { return substantial(entry.given, base); });
        return end - entries.begin();
    }
};

class TableNames;

// The table read once for a range of final years.
class WorksheetTable final : public WorksheetSource {
public:
    WorksheetTable();
    void cover(long from, long to, long statementsYear) override;
    std::unique_ptr<WorksheetNames> names(long finalYear, long newGift, bool statements) const override;

private:
    friend class TableNames;
    // Read by the first pass.
    long kindYear[SourceCount][yearsInTable] = {}; // the amounts of each kind by year
    long giftsTo[yearsInTable] = {};               // the base of the substantial-contributor test, to date
    // Read by the second pass, for the final years first to last (indexes
    // from 1900) and the years of their windows.
    int first = 0, last = -1;
    int statements = -1;                        // the final year whose statements are kept, and the year before
    long disqualified[yearsInTable] = {};       // line 7a without a gift, by year
    long contributorsBefore[yearsInTable] = {}; // names substantial contributors before the final year
    std::vector<SortedAmounts> windows;         // by final year: limited names' window totals
    std::vector<long> untouched;                // by final year: limited persons without an amount in the window
    std::vector<SortedAmounts> receipts;        // by year from first - 4: receipts of names of line 7b's kinds
    std::vector<std::vector<NamedAmount>> receiptNames; // the same in table order
    std::vector<Newcomers> newcomers;                    // by final year
    // The statements of the final years statements - 1 and statements
    // without a gift: line 5's names above the floor (those without an
    // amount in the window too), and the lists of the figures.
    std::vector<NamedAmount> windowNames[2];
    WorksheetFigures_t listed[2];
    unsigned lineKinds7a = 0, lineKinds7b = 0;
    // The related groups (persons.h), each one person for line 5 and the
    // substantial-contributor test, read before the names.
    struct Group {
        int since = -1;          // the year index from which its names are substantial contributors; -1: none
        long given = 0;          // the amounts of those that may be, up to since
        int byRole = -1;         // its first name disqualified by its kind; -1: none
        int byContributor = -1;  // its first name that may become a substantial contributor; -1: none
        // The year index from which its names are disqualified persons, as
        // of final year index f: INT_MIN every year, INT_MAX none.
        int from(int f) const { return byRole >= 0 ? INT_MIN : since >= 0 && since <= f ? since : INT_MAX; }
    };
    std::vector<Group> groups;
    // Line 5's groups above the floor in the statements years, in the order
    // of the groups.
    struct GroupTotal {
        int group;
        long amount;
    };
    std::vector<GroupTotal> groupTotals[2];

    void readGroups();
    void readPerson(const PersonAmounts& person);
    void slideWindows(const PersonAmounts& person);
    int contributorSince(const PersonAmounts& person, long& given, long& amount) const;
    void listStatements(const PersonAmounts& person, int since, const Group* pGroup);
    long minimumFrom[yearsInTable] = {}; // the least of giftsTo from a year to the last
};

WorksheetTable::WorksheetTable() {
    unsigned names = donorTableNamesInUse();
    int earliest = yearsInTable, latest = -1;
    for (unsigned n = 0; n < names; ++n) {
        const DonorData_t& donor = allDonors[static_cast<int>(n)];
        long* sums = kindYear[donor.source];
        for (const YearAmount& entry : donor.yearTotals) {
            sums[entry.yearIndex] += entry.amount;
            earliest = std::min(earliest, entry.yearIndex);
            latest = std::max(latest, entry.yearIndex);
        }
    }
    earliestYear = earliest < yearsInTable ? firstTableYear + earliest : -1;
    latestYear = latest >= 0 ? firstTableYear + latest : -1;
    long toDate = 0;
    for (int y = 0; y < yearsInTable; ++y) {
        for (unsigned k = 0; k < SourceCount; ++k)
            if (worksheetKindRules[k].base) toDate += kindYear[k][y];
        giftsTo[y] = toDate;
    }
}

// The sums of each kind in the window of a final year (an index from 1900).
void windowSums(const long (&kindYear)[SourceCount][yearsInTable], int finalIndex,
                long (&sums)[SourceCount][windowYears]) {
    for (unsigned k = 0; k < SourceCount; ++k)
        for (int c = 0; c < windowYears; ++c) sums[k][c] = kindYear[k][finalIndex - columnE + c];
}

void WorksheetTable::cover(long from, long to, long statementsYear) {
    first = static_cast<int>(from - firstTableYear);
    last = static_cast<int>(to - firstTableYear);
    statements = statementsYear == -1 ? -1 : static_cast<int>(statementsYear - firstTableYear);
    lineKinds7a = worksheetLineKinds(FormLineIII7a);
    lineKinds7b = worksheetLineKinds(FormLineIII7b);
    int finalYears = last - first + 1;
    windows.assign(finalYears, SortedAmounts{});
    untouched.assign(finalYears, 0);
    newcomers.assign(finalYears, Newcomers{});
    receipts.assign(finalYears + columnE, SortedAmounts{});
    receiptNames.assign(finalYears + columnE, {});
    // The floors: the limits without a gift, the lower of cents and whole
    // dollars.
    for (SortedAmounts& window : windows) window.floor = LONG_MAX;
    for (SortedAmounts& year : receipts) year.floor = LONG_MAX;
    for (int f = first; f <= last; ++f) {
        long sums[SourceCount][windowYears];
        windowSums(kindYear, f, sums);
        for (WorksheetUnit_t unit : {WorksheetCents, WorksheetWholeDollars}) {
            WorksheetLimits limits = worksheetLimits(firstTableYear + f, unit, sums);
            SortedAmounts& window = windows[f - first];
            window.floor = std::min(window.floor, limits.line5);
            for (int c = 0; c < windowYears; ++c) {
                SortedAmounts& year = receipts[f - first + c];
                year.floor = std::min(year.floor, limits.line7b[c]);
            }
        }
    }
    long least = giftsTo[last];
    for (int y = last; y >= 0; --y) minimumFrom[y] = least = std::min(least, giftsTo[y]);

    readGroups();
    long limitedPersons = 0; // of no group
    forEachPerson(last, [&](const PersonAmounts& person) {
        if (worksheetKindRules[person.kind].limited && personsGroupOf(person.donor) < 0) ++limitedPersons;
        readPerson(person);
    });
    for (long& count : untouched) count += limitedPersons; // less those with an amount in the window

    for (SortedAmounts& window : windows) window.sort();
    for (SortedAmounts& year : receipts) year.sort();
    for (Newcomers& year : newcomers) year.sort();
    for (int y = 1; y <= last; ++y) contributorsBefore[y] += contributorsBefore[y - 1];
}

// The related groups, one person each, before the names: the sum of its
// limited names' amounts of each final year's window on line 5 (every group,
// with an amount in the window or without, the sum above the floor kept);
// the year from which the names that may become substantial contributors
// are, by their amounts together, each counted and each a newcomer of that
// year with the group's gifts to date; and the first names that make the
// group disqualified.
void WorksheetTable::readGroups() {
    unsigned names = donorTableNamesInUse();
    groups.assign(personsGroupCount(), Group{});
    long limited[yearsInTable], contributed[yearsInTable];
    for (unsigned g = 0; g < groups.size(); ++g) {
        Group& group = groups[g];
        const std::vector<int>& members = personsGroupMembers(static_cast<int>(g));
        std::fill(limited, limited + last + 1, 0L);
        std::fill(contributed, contributed + last + 1, 0L);
        int contributors = 0;
        for (int member : members) {
            if (static_cast<unsigned>(member) >= names) continue;
            const DonorData_t& donor = allDonors[member];
            const WorksheetKindRule& rule = worksheetKindRules[donor.source];
            if (rule.role != nullptr && group.byRole < 0) group.byRole = member;
            if (!rule.limited && !rule.contributor) continue;
            if (rule.contributor) {
                ++contributors;
                if (group.byContributor < 0) group.byContributor = member;
            }
            for (const YearAmount& entry : donor.yearTotals) {
                if (entry.yearIndex > last) break;
                if (rule.limited) limited[entry.yearIndex] += entry.amount;
                if (rule.contributor) contributed[entry.yearIndex] += entry.amount;
            }
        }

        if (contributors > 0) {
            YearAmount entries[yearsInTable];
            int count = 0;
            for (int y = 0; y <= last; ++y)
                if (contributed[y] != 0) entries[count++] = {y, contributed[y]};
            long amount = 0;
            group.since = contributorSince(PersonAmounts{-1, SourceDonor, entries, count}, group.given, amount);
        }
        if (group.since >= 0) {
            if (group.since + 1 < yearsInTable) contributorsBefore[group.since + 1] += contributors;
            if (group.since >= first) {
                // The group's amounts of the year on line 7a leave it with its
                // first contributor, when only its contributors disqualify it.
                long onLine7a = 0;
                for (int member : members) {
                    if (group.byRole >= 0 || static_cast<unsigned>(member) >= names) break;
                    if (!(lineKinds7a & kindBit(allDonors[member].source))) continue;
                    onLine7a += amountIn(member, group.since);
                }
                for (int member : members) {
                    if (static_cast<unsigned>(member) >= names ||
                        !worksheetKindRules[allDonors[member].source].contributor)
                        continue;
                    long amount = member == group.byContributor ? onLine7a : 0;
                    newcomers[group.since - first].entries.push_back(
                        {group.given, amount, member, static_cast<int>(g)});
                }
            }
        }

        for (int f = first; f <= last; ++f) {
            long total = 0; // of the window of f
            for (int y = std::max(0, f - columnE); y <= f; ++y) total += limited[y];
            SortedAmounts& window = windows[f - first];
            if (total <= window.floor) continue;
            window.amounts.push_back(total);
            if (f == statements || f == statements - 1)
                groupTotals[f == statements].push_back({static_cast<int>(g), total});
        }
    }
}

// What the second pass takes of one person, its amounts of the years up to
// the last final year.  A name of a related group is on line 5 and tested
// as a substantial contributor with its group (readGroups), and is a
// disqualified person from the year its group is.
void WorksheetTable::readPerson(const PersonAmounts& person) {
    int donor = person.donor;
    FundingSource_t kind = person.kind;
    const YearAmount* entries = person.entries;
    int count = person.count;
    const WorksheetKindRule& rule = worksheetKindRules[kind];
    int groupIndex = groups.empty() ? -1 : personsGroupOf(donor);
    const Group* pGroup = groupIndex >= 0 ? &groups[static_cast<size_t>(groupIndex)] : nullptr;
    bool onLine7a = (lineKinds7a & kindBit(kind)) != 0;
    if (rule.limited && !pGroup) slideWindows(person);
    int since = -1; // the year index from which it is a substantial contributor
    if (rule.contributor && pGroup) {
        since = pGroup->since;
    } else if (rule.contributor) {
        long given = 0, amount = 0;
        since = contributorSince(person, given, amount);
        if (since >= 0) {
            // contributorsBefore counts, until summed, the names from each year.
            if (since + 1 < yearsInTable) ++contributorsBefore[since + 1];
            if (since >= first) newcomers[since - first].entries.push_back({given, onLine7a ? amount : 0, donor, -1});
        }
    }
    // The year index from which it is a disqualified person: INT_MIN every
    // year, INT_MAX none.
    int from = pGroup ? pGroup->from(last) : rule.role != nullptr ? INT_MIN : since >= 0 ? since : INT_MAX;
    if (onLine7a && from != INT_MAX) {
        for (int k = 0; k < count; ++k)
            if (entries[k].yearIndex >= first - columnE && entries[k].yearIndex >= from)
                disqualified[entries[k].yearIndex] += entries[k].amount;
    }
    if (lineKinds7b & kindBit(kind)) {
        for (int k = 0; k < count && entries[k].yearIndex < from; ++k) {
            int y = entries[k].yearIndex - (first - columnE);
            if (y < 0 || entries[k].amount <= receipts[y].floor) continue;
            receipts[y].amounts.push_back(entries[k].amount);
            receiptNames[y].push_back({donor, entries[k].amount});
        }
    }
    if (statements != -1) listStatements(person, since, pGroup);
}

// Line 5: the person's window total of each final year whose window holds
// an amount of it, kept where it is above the floor; the window moves a year
// at a time, and over the years with no amount in it at once.
void WorksheetTable::slideWindows(const PersonAmounts& person) {
    int donor = person.donor;
    const YearAmount* entries = person.entries;
    int count = person.count;
    int oldest = 0, next = 0; // the window holds entries oldest to next - 1
    long total = 0;
    for (int f = first; f <= last;) {
        while (next < count && entries[next].yearIndex <= f) total += entries[next++].amount;
        while (oldest < next && entries[oldest].yearIndex < f - columnE) total -= entries[oldest++].amount;
        if (oldest == next) {
            if (next == count) break;
            f = entries[next].yearIndex;
            continue;
        }
        --untouched[f - first];
        SortedAmounts& window = windows[f - first];
        if (total > window.floor) {
            window.amounts.push_back(total);
            if (f == statements || f == statements - 1) windowNames[f == statements].push_back({donor, total});
        }
        ++f;
    }
    // The statements list a name without an amount in the window as well,
    // when the floor is below zero.
    for (int s = statements - 1; statements != -1 && s <= statements; ++s) {
        if (s < first || windows[s - first].floor >= 0) continue;
        bool inWindow = false;
        for (int k = 0; k < count && !inWindow; ++k) inWindow = entries[k].yearIndex >= s - columnE && entries[k].yearIndex <= s;
        if (!inWindow) windowNames[s == statements].push_back({donor, 0});
    }
}

// The year index from which a person is a substantial contributor, up to
// the last final year, with its gifts to date and its amount in that year;
// -1 when it is none by then.  The sum to date stays the same from one of
// its years to the next, and the base need only be tried there when it is
// somewhere below 50 times that sum.
int WorksheetTable::contributorSince(const PersonAmounts& person, long& given, long& amount) const {
    const YearAmount* entries = person.entries;
    int count = person.count;
    given = 0;
    for (int k = 0; k < count; ++k) {
        given += entries[k].amount;
        int end = k + 1 < count ? entries[k + 1].yearIndex : last + 1;
        if (given <= contributorFloor || static_cast<__int128>(given) * 50 <= minimumFrom[entries[k].yearIndex])
            continue;
        for (int y = entries[k].yearIndex; y < end; ++y) {
            if (!substantial(given, giftsTo[y])) continue;
            amount = y == entries[k].yearIndex ? entries[k].amount : 0;
            return y;
        }
    }
    return -1;
}

// The person's entries on the statements of the two final years kept,
// without a gift: as a substantial contributor, a disqualified person (by
// itself, or through its group from the year the group is one) and a name
// listed for Part VI.
void WorksheetTable::listStatements(const PersonAmounts& person, int since, const Group* pGroup) {
    int donor = person.donor;
    FundingSource_t kind = person.kind;
    const YearAmount* entries = person.entries;
    int count = person.count;
    const WorksheetKindRule& rule = worksheetKindRules[kind];
    for (int s = statements - 1; s <= statements; ++s) {
        if (s < first) continue;
        WorksheetFigures_t& figures = listed[s == statements];
        long window[windowYears] = {};
        for (int k = 0; k < count; ++k) {
            int c = entries[k].yearIndex - (s - columnE);
            if (c >= 0 && c < windowYears) window[c] = entries[k].amount;
        }
        bool contributor = since >= 0 && since <= s;
        if (contributor) {
            long given = 0;
            if (pGroup) {
                given = pGroup->given;
            } else {
                for (int k = 0; k < count && entries[k].yearIndex <= since; ++k) given += entries[k].amount;
            }
            figures.contributors.push_back({donor, firstTableYear + since, given});
        }
        // Disqualified from: by itself, and through its group when earlier.
        int from = rule.role != nullptr ? INT_MIN : contributor ? since : INT_MAX;
        int relatedTo = -1;
        if (pGroup && pGroup->from(s) < from) {
            from = pGroup->from(s);
            relatedTo = from == INT_MIN ? pGroup->byRole : pGroup->byContributor;
        }
        if ((lineKinds7a & kindBit(kind)) && from != INT_MAX) {
            long sinceYear = contributor ? firstTableYear + since : -1;
            WorksheetDisqualified_t entry = {donor, rule.role, sinceYear, {}};
            if (relatedTo >= 0) {
                entry.relatedTo = relatedTo;
                entry.relatedSince = firstTableYear + (from == INT_MIN ? 0 : from);
            }
            bool any = false;
            for (int c = 0; c < windowYears; ++c) {
                if (s - columnE + c < from) continue;
                entry.amounts[c] = window[c];
                entry.amounts[columnF] += window[c];
                any = any || window[c] != 0;
            }
            if (any) figures.disqualified.push_back(entry);
        }
        if (rule.listedIn) {
            WorksheetNamedAmounts_t entry = {donor, {}};
            bool any = false;
            for (int c = 0; c < windowYears; ++c) {
                entry.amounts[c] = window[c];
                entry.amounts[columnF] += window[c];
                any = any || window[c] != 0;
            }
            if (any) (figures.*rule.listedIn).push_back(entry);
        }
    }
}

// The answers for one final year of the range and one gift.
class TableNames final : public WorksheetNames {
public:
    TableNames(const WorksheetTable& table, int finalIndex, long newGift, bool statements)
        : table(table), f(finalIndex), gift(newGift), at(finalIndex - table.first) {
        windowSums(table.kindYear, f, kindSums);
        kindSums[SourceDonor][columnE] += gift;
        giftsToDate = table.giftsTo[f] + gift;
        const Newcomers& year = table.newcomers[at];
        staying = year.staying(giftsToDate);
        pushedOut = year.amountSums.back() - year.amountSums[staying];
        for (size_t k = static_cast<size_t>(staying); k < year.entries.size(); ++k) {
            const Newcomers::Entry& entry = year.entries[k];
            if (statements) pushedOutNames.push_back(entry.donor);
            if (entry.group >= 0 && entry.donor == table.groups[static_cast<size_t>(entry.group)].byContributor)
                receiptsBack(entry.group);
        }
        std::sort(pushedOutNames.begin(), pushedOutNames.end());
        std::sort(backReceipts.begin(), backReceipts.end(),
                  [](const NamedAmount& a, const NamedAmount& b) { return a.donor < b.donor; });
        tally.contributors = table.contributorsBefore[f] + staying;
        tally.newDonorContributor = gift > 0 && substantial(gift, giftsToDate);
    }

    long overLimit(long limit, std::vector<WorksheetExcess_t>* pList) override {
        long over = 0;
        __int128 total = table.windows[at].over(limit, over);
        if (limit < 0) {
            over += table.untouched[at];
            total -= static_cast<__int128>(table.untouched[at]) * limit;
        }
        tally.overLimit = over;
        tally.newDonorOverLimit = gift > 0 && worksheetKindRules[SourceDonor].limited && gift > limit;
        if (tally.newDonorOverLimit) total += gift - limit;
        if (pList) {
            for (const NamedAmount& name : table.windowNames[f == table.statements])
                if (name.amount > limit) pList->push_back({name.donor, name.amount, limit, name.amount - limit});
            if (tally.newDonorOverLimit) pList->push_back({worksheetNewDonor, gift, limit, gift - limit});
            for (const WorksheetTable::GroupTotal& group : table.groupTotals[f == table.statements])
                if (group.amount > limit)
                    pList->push_back({personsGroupMembers(group.group).front(), group.amount, limit,
                                      group.amount - limit, group.group});
        }
        return static_cast<long>(total);
    }

    void fromDisqualified(long sums[windowYears], std::vector<WorksheetDisqualified_t>* pList) override {
        for (int c = 0; c < windowYears; ++c) sums[c] = table.disqualified[f - columnE + c];
        bool newDonor = tally.newDonorContributor && (table.lineKinds7a & kindBit(SourceDonor));
        sums[columnE] += (newDonor ? gift : 0) - pushedOut;
        if (!pList) return;
        for (WorksheetDisqualified_t entry : table.listed[f == table.statements].disqualified) {
            // A name that the gift pushed out of the contributors stays
            // disqualified only through its group from an earlier year; a
            // name disqualified through a group's contributor so pushed out
            // is not.
            if (wasPushedOut(entry.donor, entry.sinceYear)) {
                if (entry.relatedTo < 0) continue;
                entry.sinceYear = -1;
            }
            if (entry.relatedTo >= 0 && wasPushedOut(entry.relatedTo, entry.relatedSince)) continue;
            pList->push_back(entry);
        }
        if (newDonor) pList->push_back({worksheetNewDonor, nullptr, firstTableYear + f, {0, 0, 0, 0, gift, gift}});
    }

    long receiptsOver(int column, long onePercent, long limit, std::vector<WorksheetLargeReceipt_t>* pList) override {
        int y = f - table.first + column;
        long payers = 0;
        long excess = static_cast<long>(table.receipts[y].over(limit, payers));
        // The receipts of the final year of the names that are no
        // disqualified persons once the gift pushed their group out.
        const std::vector<NamedAmount> none;
        const std::vector<NamedAmount>& back = column == columnE ? backReceipts : none;
        for (const NamedAmount& name : back) {
            if (name.amount <= limit) continue;
            excess += name.amount - limit;
            ++payers;
        }
        if (column == columnE) {
            tally.receiptsOverLimit = payers;
            tally.onePercentLimit = onePercent == limit;
        }
        if (pList) {
            long year = firstTableYear + f - columnE + column;
            const std::vector<NamedAmount>& kept = table.receiptNames[y];
            size_t k = 0, b = 0; // both in table order
            while (k < kept.size() || b < back.size()) {
                bool fromBack = b < back.size() && (k == kept.size() || back[b].donor < kept[k].donor);
                const NamedAmount& name = fromBack ? back[b++] : kept[k++];
                if (name.amount > limit)
                    pList->push_back({year, name.donor, name.amount, onePercent, limit, name.amount - limit});
            }
        }
        return excess;
    }

    void listNames(WorksheetFigures_t& figures) override {
        const WorksheetFigures_t& listed = table.listed[f == table.statements];
        for (const WorksheetContributor_t& entry : listed.contributors)
            if (!wasPushedOut(entry.donor, entry.sinceYear)) figures.contributors.push_back(entry);
        if (tally.newDonorContributor) figures.contributors.push_back({worksheetNewDonor, firstTableYear + f, gift});
        figures.unusualGrants = listed.unusualGrants;
        figures.otherIncome = listed.otherIncome;
    }

private:
    const WorksheetTable& table;
    int f;     // the final year, from 1900
    long gift; // the new gift
    int at;    // the final year in the range
    long staying = 0;   // newcomers that stay substantial contributors with the gift
    long pushedOut = 0; // the amounts on line 7a of those that do not
    std::vector<int> pushedOutNames; // those, in table order, for the statements
    std::vector<NamedAmount> backReceipts; // in table order, of the final year (receiptsBack)

    // A related group that the gift pushed out of the substantial
    // contributors of the final year, its first year as one: when its
    // contributors alone disqualify it, the final year's receipts of its
    // names of line 7b's kinds are line 7b's again.
    void receiptsBack(int group) {
        if (table.groups[static_cast<size_t>(group)].byRole >= 0) return;
        for (int member : personsGroupMembers(group)) {
            if (static_cast<unsigned>(member) >= donorTableNamesInUse() ||
                !(table.lineKinds7b & kindBit(allDonors[member].source)))
                continue;
            long amount = amountIn(member, f);
            if (amount != 0) backReceipts.push_back({member, amount});
        }
    }

    // Whether the gift pushed a name out of the substantial contributors of
    // the final year.
    bool wasPushedOut(int donor, long sinceYear) const {
        return sinceYear == firstTableYear + f &&
               std::binary_search(pushedOutNames.begin(), pushedOutNames.end(), donor);
    }
};

std::unique_ptr<WorksheetNames> WorksheetTable::names(long finalYear, long newGift, bool statements) const {
    return std::make_unique<TableNames>(*this, static_cast<int>(finalYear - firstTableYear), newGift, statements);
}

// Appends to names every name of the table with an amount in the window of
// finalYear, in table order, with its kind and its amounts of columns (a)
// to (e) and their sum in (f).
void listWindowNames(long finalYear, std::vector<WorksheetName_t>& names) {
    int finalIndex = static_cast<int>(finalYear - firstTableYear);
    int firstIndex = finalIndex - (windowYears - 1);
    forEachPerson(finalIndex, [&](const PersonAmounts& person) {
        WorksheetName_t name = {person.donor, person.kind, {}};
        bool any = false;
        for (int i = 0; i < person.count; ++i) {
            if (person.entries[i].yearIndex < firstIndex) continue;
            name.amounts[person.entries[i].yearIndex - firstIndex] += person.entries[i].amount;
            name.amounts[columnF] += person.entries[i].amount;
            any = true;
        }
        if (any) names.push_back(name);
    });
}

} // namespace

std::unique_ptr<WorksheetSource> worksheetSource(WorksheetMethod_t method) {
    if (method == WorksheetNameByName) return std::make_unique<NameByName>();
    return std::make_unique<WorksheetTable>();
}

Worksheet_t worksheetCompute(long finalYear, long firstYear, long newGift, WorksheetUnit_t unit,
                             const WorksheetFiled_t* pFiled) {
    return worksheetCompute(finalYear, firstYear, newGift, unit, WorksheetFromTable, pFiled);
}

Worksheet_t worksheetCompute(long finalYear, long firstYear, long newGift, WorksheetUnit_t unit,
                             WorksheetMethod_t method, const WorksheetFiled_t* pFiled) {
    std::unique_ptr<WorksheetSource> source = worksheetSource(method);
    if (finalYear >= worksheetFirstFinalYear && finalYear <= worksheetLastFinalYear)
        source->cover(finalYear - 1, finalYear, finalYear);
    Worksheet_t sheet = worksheetFromSource(*source, finalYear, firstYear, newGift, unit, pFiled);
    if (sheet.computed) listWindowNames(finalYear, sheet.thisYear.names);
    return sheet;
}
