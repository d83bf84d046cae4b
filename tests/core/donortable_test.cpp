// The donor table: lookups, bindings, crediting by tax year, growth, the
// refusals when memory runs out and the table's self-check.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "analysis.h"
#include "donortable_internal.h"
#include "listreader.h"
#include "messages.h"
#include "reader_support.h"
#include "settings.h"
#include "test_hooks.h"

namespace {

class DonorTableTest : public CoreTest {};

std::string nameNumber(int i) { return "Donor " + std::to_string(i); }

TEST_F(DonorTableTest, FindsANameWhateverItsLetterCase) {
    EXPECT_EQ(findOrCreateDonor("Smith", 1, -1), 0);
    EXPECT_EQ(findOrCreateDonor("Jones", 2, -1), 1);
    EXPECT_EQ(findOrCreateDonor("SMITH", 3, -1), 0);
    EXPECT_EQ(findOrCreateDonor("smith", 4, -1), 0);
    EXPECT_EQ(findOrCreateDonor("jONES", 5, -1), 1);
    EXPECT_STREQ(allDonors[0].donorName, "Smith");
    EXPECT_EQ(numberOfDonors, 2u);
    // Only ASCII letters fold: these are two names.
    EXPECT_EQ(findOrCreateDonor("\xC3\x89mile", 6, -1), 2);
    EXPECT_EQ(findOrCreateDonor("\xC3\xA9mile", 7, -1), 3);
    EXPECT_EQ(findOrCreateDonor("Smith ", 8, -1), 4);
    EXPECT_EQ(seenMessages(), std::vector<Seen>{});
}

TEST_F(DonorTableTest, CutsLongNamesAndFindsThemByWhatIsKept) {
    std::string kept(255, 'k');
    std::string longName = kept + std::string(45, 'x');
    EXPECT_EQ(findOrCreateDonor(longName.c_str(), 1, -1), 0);
    EXPECT_EQ(std::string(allDonors[0].donorName), kept);
    EXPECT_EQ(findOrCreateDonor(longName.c_str(), 2, -1), 0);
    EXPECT_EQ(findOrCreateDonor(kept.c_str(), 3, -1), 0);
    std::string otherTail = kept + "another tail";
    for (char& c : otherTail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(findOrCreateDonor(otherTail.c_str(), 4, -1), 0);
    EXPECT_EQ(findOrCreateDonor(kept.substr(0, 254).c_str(), 5, -1), 1);
    EXPECT_EQ(numberOfDonors, 2u);

    processFundingAmount(longName.c_str(), localDate(2021, 5, 1), 500, 6, -1);
    processFundingAmount(kept.c_str(), localDate(2021, 5, 2), 700, 7, -1);
    EXPECT_EQ(allDonors[0].totalDonations, 1200);
    EXPECT_EQ(seenMessages(), std::vector<Seen>{});
}

// Names are hashed and compared eight bytes at a time, a short one (under
// 24 characters) in three words without a loop, and kept in the record when
// shorter than 32 characters: around each of these lengths, a name is found
// in any letter case and whichever way it is handed over (as a string, or
// with its length in a buffer read in whole words), and a name one
// character longer, shorter or different is another name.
TEST_F(DonorTableTest, FindsNamesOfEveryLengthAroundTheWordsCompared) {
    for (size_t length : {1, 7, 8, 9, 15, 16, 17, 22, 23, 24, 25, 31, 32, 33, 40, 253, 254}) {
        SCOPED_TRACE(length);
        analysisReset();
        std::string name;
        for (size_t i = 0; i < length; ++i) name += static_cast<char>(i % 3 == 0 ? 'A' + i % 26 : 'a' + i % 26);
        std::string upper = name, lower = name;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string different = name;
        different.back() = different.back() == 'z' ? 'y' : 'z';
        // The name in a buffer of whole words that goes on past it.
        std::string inBuffer = upper + std::string(1, '\0') + std::string(300, '\t');

        EXPECT_EQ(findOrCreateDonor(name.c_str(), 1, -1), 0);
        EXPECT_EQ(findOrCreateDonor(lower.c_str(), 2, -1), 0);
        processFundingAmount(inBuffer.c_str(), length, inBuffer.size(), localDate(2021, 5, 1), 100, 3, -1);
        EXPECT_EQ(numberOfDonors, 1u);
        EXPECT_EQ(allDonors[0].totalDonations, 100);
        EXPECT_EQ(std::string(allDonors[0].donorName), name);
        EXPECT_EQ(findOrCreateDonor((name + "x").c_str(), 4, -1), 1);
        EXPECT_EQ(findOrCreateDonor(name.substr(0, length - 1).c_str(), 5, -1), length > 1 ? 2 : -1);
        EXPECT_EQ(findOrCreateDonor(different.c_str(), 6, -1), length > 1 ? 3 : 2);
        EXPECT_EQ(findOrCreateDonor(lower.c_str(), 7, -1), 0);
    }
}

// The table grows past its first block of 512 records without moving a
// record, keeps the order of first appearance and an empty record after the
// last one in use, and finds every name whatever its letter case.
TEST_F(DonorTableTest, GrowsAsNamesComeAndFindsEachOne) {
    for (int names : {600, 100000}) {
        SCOPED_TRACE(names);
        analysisReset();
        ASSERT_EQ(findOrCreateDonor(nameNumber(0).c_str(), 1, -1), 0);
        const DonorData_t* pFirst = &allDonors[0];
        for (int i = 1; i < names; ++i) ASSERT_EQ(findOrCreateDonor(nameNumber(i).c_str(), i + 1, -1), i);
        EXPECT_EQ(numberOfDonors, static_cast<unsigned>(names));
        EXPECT_EQ(&allDonors[0], pFirst);
        EXPECT_EQ(allDonors[names].donorName[0], '\0');
        for (int i = names - 1; i >= 0; i -= 97) {
            std::string upper = "DONOR " + std::to_string(i);
            ASSERT_EQ(findOrCreateDonor(upper.c_str(), 700, -1), i);
        }
        processFundingAmount("donor 513", localDate(2022, 1, 1), 100, 702, -1);
        processFundingAmount(nameNumber(names - 1).c_str(), localDate(2022, 3, 1), 250, 703, -1);
        EXPECT_EQ(allDonors[513].yearTotals[122], 100);
        EXPECT_EQ(allDonors[names - 1].totalDonations, 250);
        EXPECT_EQ(numberOfDonors, static_cast<unsigned>(names));
        EXPECT_EQ(seenMessages(), std::vector<Seen>{});
    }
}

// Memory refused at each place the table asks for it: a new block of
// records, a larger index, a new month of a name.  The name or the amount is
// refused with its message and nothing of it is kept; what the table holds
// stays, and the table goes on once memory is there again.
TEST_F(DonorTableTest, RefusesANameOrAnAmountWhenMemoryRunsOut) {
    const std::vector<Seen> nameRefused = {{kError, "No room to create donor Latecomer"},
                                           {kError, "Can not create donor Latecomer table full"}};
    struct Case {
        int namesBefore;    // names in the table when memory runs out, one month each
        int monthsOfDonor1; // months of Donor 1 then
        const char* name;   // the amount's name
        std::vector<Seen> seen;
    } cases[] = {
        // The 512th name needs the second block for the empty record after it.
        {511, 1, "Latecomer", nameRefused},
        // The 2049th name needs an index of 8192 slots.
        {2048, 1, "Latecomer", nameRefused},
        // A name with amounts in 11 months, all that its record holds, gets
        // a 12th.
        {3, 11, "Donor 1", {{kError, "No room to keep the amount for donor Donor 1"}}},
        // A name of 32 characters or more is kept outside its record.
        {3,
         1,
         "Latecomer whose name is too long",
         {{kError, "No room to create donor Latecomer whose name is too long"},
          {kError, "Can not create donor Latecomer whose name is too long table full"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.namesBefore);
        analysisReset();
        testHooks.pieces.clear();
        for (int i = 0; i < c.namesBefore; ++i)
            processFundingAmount(nameNumber(i).c_str(), localDate(2021, 5, 1), 100, i + 1, -1);
        for (int month = 1; month < c.monthsOfDonor1; ++month)
            processFundingAmount("Donor 1", localDate(2000 + month / 12, month % 12 + 1, 1), 100, 800, -1);
        long donor1 = allDonors[1].totalDonations;
        donorTableAllocationsLeft = 0;
        processFundingAmount(c.name, localDate(2022, 1, 1), 700, 900, -1);
        EXPECT_EQ(seenMessages(), c.seen);
        EXPECT_EQ(testHooks.pieces[0].lineNumber, 900);
        EXPECT_EQ(numberOfDonors, static_cast<unsigned>(c.namesBefore));
        EXPECT_EQ(allDonors[c.namesBefore].donorName[0], '\0');
        // Amounts in months a name already has need no memory.
        testHooks.pieces.clear();
        processFundingAmount("donor 1", localDate(2021, 5, 9), 50, 901, -1);
        EXPECT_EQ(allDonors[1].totalDonations, donor1 + 50);
        EXPECT_EQ(allDonors[1].yearTotals[122], 0);
        EXPECT_EQ(seenMessages(), std::vector<Seen>{});

        donorTableAllocationsLeft = -1;
        processFundingAmount(c.name, localDate(2022, 1, 1), 700, 902, -1);
        int index = findOrCreateDonor(c.name, 903, -1);
        EXPECT_EQ(allDonors[index].yearTotals[122], 700);
        EXPECT_EQ(seenMessages(), std::vector<Seen>{});
    }
}

TEST_F(DonorTableTest, BindsANameOnce) {
    int index = findOrCreateDonor("City Arts Council", 1, -1);
    EXPECT_EQ(allDonors[index].source, SourceDonor);
    EXPECT_TRUE(setFundingSource(index, 2, -1, SourceGovernment));
    EXPECT_TRUE(setFundingSource(index, 3, -1, SourceGovernment));
    EXPECT_EQ(seenMessages(), std::vector<Seen>{});
    EXPECT_FALSE(setFundingSource(index, 9, -1, SourceCharity));
    EXPECT_EQ(seenMessages(),
              (std::vector<Seen>{{kError, "Changing the source of funding for a name is not allowed on line 9"}}));
    EXPECT_EQ(allDonors[index].source, SourceGovernment);
    // Once bound, not even back to a private donor.
    EXPECT_FALSE(setFundingSource(index, 10, -1, SourceDonor));
    EXPECT_EQ(allDonors[index].source, SourceGovernment);
}

TEST_F(DonorTableTest, CreditsAmountsByCalendarYearRefundsIncluded) {
    processFundingAmount("Ann Birch", localDate(2020, 12, 31), 125000, 1, -1);
    processFundingAmount("ANN BIRCH", localDate(2021, 1, 1), 2000, 2, -1);
    processFundingAmount("ann birch", localDate(2021, 6, 1), -500, 3, -1);
    EXPECT_EQ(allDonors[0].totalDonations, 126500);
    EXPECT_EQ(allDonors[0].yearTotals[120], 125000);
    EXPECT_EQ(allDonors[0].yearTotals[121], 1500);
    EXPECT_EQ(seenMessages(), std::vector<Seen>{});
}

// With a start month M an amount belongs to the calendar year of its date
// from month M on, and to the year before until then.
TEST_F(DonorTableTest, CreditsEachAmountToItsTaxYear) {
    struct Case {
        int start;
        int year, month, day;
        int taxYear;
    } cases[] = {
        {1, 2023, 12, 31, 2023}, {1, 2024, 1, 1, 2024},  {7, 2024, 6, 30, 2023},   {7, 2024, 7, 1, 2024},
        {7, 2024, 8, 15, 2024},  {7, 2025, 3, 15, 2024}, {12, 2024, 11, 30, 2023}, {12, 2024, 12, 1, 2024},
        {2, 2155, 12, 31, 2155}, {7, 1900, 7, 1, 1900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ": " + std::to_string(c.month) + "/" + std::to_string(c.day) + "/" +
                     std::to_string(c.year));
        analysisReset();
        ASSERT_TRUE(settingsSetFiscalStart(c.start));
        processFundingAmount("Ann", localDate(c.year, c.month, c.day), 100, 1, -1);
        EXPECT_EQ(allDonors[0].yearTotals[c.taxYear - 1900], 100);
        std::vector<std::pair<int, long>> listed;
        for (const YearAmount& entry : allDonors[0].yearTotals) listed.push_back({entry.yearIndex, entry.amount});
        EXPECT_EQ(listed, (std::vector<std::pair<int, long>>{{c.taxYear - 1900, 100}}));
    }
}

// The tax years of a name as listed, as indexed and as added up (for the
// whole table, and for the five years from 2020), which must agree.
std::vector<std::pair<int, long>> taxYears(const DonorData_t& donor) {
    std::vector<std::pair<int, long>> listed, indexed, added;
    for (const YearAmount& entry : donor.yearTotals) listed.push_back({entry.yearIndex + 1900, entry.amount});
    for (int y = -1; y <= yearsInTable; ++y)
        if (donor.yearTotals[y] != 0) indexed.push_back({y + 1900, donor.yearTotals[y]});
    long sums[yearsInTable] = {};
    donor.yearTotals.addYearsTo(sums, 0, yearsInTable);
    for (int y = 0; y < yearsInTable; ++y)
        if (sums[y] != 0) added.push_back({y + 1900, sums[y]});
    long window[5] = {};
    donor.yearTotals.addYearsTo(window, 120, 5);
    EXPECT_EQ(listed, indexed) << donor.donorName;
    EXPECT_EQ(listed, added) << donor.donorName;
    EXPECT_EQ(std::vector<long>(window, window + 5), std::vector<long>(sums + 120, sums + 125)) << donor.donorName;
    return listed;
}

// The amounts are kept by month: a start set after reading gives every name
// the totals it would have had with that start from the beginning.  A tax
// year whose amounts cancel out is not listed; amounts of the months of 1900
// before the start belong to no tax year and stay in the total.
// Each single amount of $1,000 or more either way is kept with its month,
// for Schedule B: a name's large amounts of a tax year add its gifts of
// $1,000 or more less its refunds of as much, whatever else its months
// hold, by the fiscal start of the moment.  Amounts in no month of the
// table are not kept.
TEST_F(DonorTableTest, KeepsEachSingleAmountOfAThousandOrMore) {
    struct Amount {
        const char* name;
        int year, month, day;
        long cents;
    } amounts[] = {
        {"Ann", 2024, 3, 1, 100000},   // $1,000.00: kept
        {"Ann", 2024, 3, 2, 99999},    // a cent less: not
        {"Ann", 2024, 3, 3, 60000},    // two gifts of $600 in one month,
        {"Ann", 2024, 3, 4, 60000},    // $1,200 together: neither kept
        {"Ann", 2024, 8, 1, 250000},   // kept
        {"Ann", 2024, 9, 1, -100000},  // a refund of $1,000: kept, taken off
        {"Ann", 2024, 9, 2, -99999},   // a refund of a cent less: not
        {"Bob", 2025, 1, 1, -150000},  // a refund alone
        {"Bob", 2156, 1, 1, 500000},   // a year outside the table: not kept
        {"Cy", 2023, 12, 31, 500000},  // kept, in 2023 or in the tax year from July 2023
    };
    struct Case {
        int start;
        std::vector<long> ann, bob, cy; // large amounts of the tax years 2023, 2024 and 2025
    } cases[] = {
        // Calendar 2024: 1,000 + 2,500 - 1,000 = 2,500.
        {1, {0, 250000, 0}, {0, 0, -150000}, {500000, 0, 0}},
        // From July: March 2024 is in 2023 (1,000); August and September
        // 2024 in 2024 (2,500 - 1,000); January 2025 in 2024.
        {7, {100000, 150000, 0}, {0, -150000, 0}, {500000, 0, 0}},
    };
    for (const Amount& a : amounts) processFundingAmount(a.name, localDate(a.year, a.month, a.day), a.cents, 1, -1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        ASSERT_TRUE(settingsSetFiscalStart(c.start));
        std::vector<std::vector<long>> byName(3);
        for (int year = 2023; year <= 2025; ++year) {
            std::vector<long> sums(3, 0);
            donorTableAddLargeAmounts(year - 1900, sums);
            for (int n = 0; n < 3; ++n) byName[n].push_back(sums[n]);
        }
        EXPECT_EQ(byName, (std::vector<std::vector<long>>{c.ann, c.bob, c.cy}));
    }
    std::vector<long> beyond(3, 0);
    donorTableAddLargeAmounts(2156 - 1900, beyond);
    EXPECT_EQ(beyond, std::vector<long>(3, 0));
    analysisReset();
    std::vector<long> afterReset(3, 0);
    donorTableAddLargeAmounts(2024 - 1900, afterReset);
    EXPECT_EQ(afterReset, std::vector<long>(3, 0));
}

TEST_F(DonorTableTest, ChangingTheStartRederivesEveryTotal) {
    struct Amount {
        const char* name;
        int year, month, day;
        long cents;
    } amounts[] = {
        {"Ann", 2023, 6, 30, 100}, {"Ann", 2023, 7, 1, 200},  {"Ann", 2024, 1, 15, 400},   {"Ann", 2024, 6, 30, 800},
        {"Ann", 2024, 7, 1, 1600}, {"Bob", 2025, 1, 1, 6400}, {"Bob", 2024, 12, 31, 3200}, {"Cy", 2024, 1, 10, 500},
        {"Cy", 2024, 3, 10, -500}, {"Dee", 1900, 7, 1, 2},    {"Dee", 1900, 1, 15, 1},
    };
    for (const Amount& a : amounts) processFundingAmount(a.name, localDate(a.year, a.month, a.day), a.cents, 1, -1);
    using Years = std::vector<std::pair<int, long>>;
    struct Derived {
        int start;
        Years ann, bob, cy, dee;
        long deeBefore1900;
    } starts[] = {
        {1, {{2023, 300}, {2024, 2800}}, {{2024, 3200}, {2025, 6400}}, {}, {{1900, 3}}, 0},
        {7, {{2022, 100}, {2023, 1400}, {2024, 1600}}, {{2024, 9600}}, {}, {{1900, 2}}, 1},
        {2, {{2023, 700}, {2024, 2400}}, {{2024, 9600}}, {{2023, 500}, {2024, -500}}, {{1900, 2}}, 1},
        {1, {{2023, 300}, {2024, 2800}}, {{2024, 3200}, {2025, 6400}}, {}, {{1900, 3}}, 0},
    };
    for (const Derived& d : starts) {
        SCOPED_TRACE(d.start);
        ASSERT_TRUE(settingsSetFiscalStart(d.start));
        EXPECT_EQ(settings.fiscalStart, d.start);
        EXPECT_EQ(taxYears(allDonors[0]), d.ann);
        EXPECT_EQ(taxYears(allDonors[1]), d.bob);
        EXPECT_EQ(taxYears(allDonors[2]), d.cy);
        EXPECT_EQ(taxYears(allDonors[3]), d.dee);
        EXPECT_EQ(allDonors[3].yearTotals.beforeFirstTaxYear(), d.deeBefore1900);
        EXPECT_EQ(allDonors[3].totalDonations, 3);
    }
    EXPECT_EQ(seenMessages(), std::vector<Seen>{});
}

// Names whose months outgrow their record and then block after block, up to
// every month of the table, credited in turn so that the blocks one name
// gives back are taken by the next: every name keeps exactly its own
// amounts, and after a reset (which gives back all the memory) the same
// again.
TEST_F(DonorTableTest, KeepsEveryMonthWhileNamesMoveFromBlockToBlock) {
    constexpr int names = 24;
    const int spans[] = {6, 40, 300, yearsInTable * 12}; // months a name's amounts fall in
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        analysisReset();
        std::map<std::pair<int, int>, long> expected; // (name, calendar year): sum
        std::vector<long> totals(names, 0);
        uint32_t seed = 7u + static_cast<uint32_t>(round);
        for (int step = 0; step < 80000; ++step) {
            seed = seed * 1103515245u + 12345u;
            int name = static_cast<int>(seed >> 8) % names;
            int span = spans[name % 4];
            int month = static_cast<int>((seed >> 4) * 2654435761u % static_cast<uint32_t>(span));
            if (span < yearsInTable * 12) month = (month * 7 + name * 13) % span + 1200; // from 2000 on
            int year = 1900 + month / 12;
            long cents = static_cast<long>(seed % 9973) - 1000;
            processFundingAmount(nameNumber(name).c_str(), localDate(year, month % 12 + 1, 1 + step % 28), cents,
                                 step + 1, -1);
            expected[{name, year}] += cents;
            totals[name] += cents;
        }
        ASSERT_EQ(numberOfDonors, static_cast<unsigned>(names));
        for (int name = 0; name < names; ++name) {
            int index = findOrCreateDonor(nameNumber(name).c_str(), 1, -1);
            std::vector<std::pair<int, long>> want;
            for (const auto& entry : expected)
                if (entry.first.first == name && entry.second != 0) want.push_back({entry.first.second, entry.second});
            EXPECT_EQ(taxYears(allDonors[index]), want) << nameNumber(name);
            EXPECT_EQ(allDonors[index].totalDonations, totals[name]);
        }
        EXPECT_EQ(seenMessages(), std::vector<Seen>{});
    }
}

TEST_F(DonorTableTest, RefusesAStartOutsideTheMonths) {
    EXPECT_EQ(settings.fiscalStart, 1);
    ASSERT_TRUE(settingsSetFiscalStart(12));
    for (int month : {0, 13, -1, 1000}) EXPECT_FALSE(settingsSetFiscalStart(month)) << month;
    EXPECT_EQ(settings.fiscalStart, 12);
    analysisReset();
    EXPECT_EQ(settings.fiscalStart, 1);
}

TEST_F(DonorTableTest, KeepsAYearOutsideTheTableInTheTotalOnly) {
    time_t in2156 = localDate(2156, 1, 1);
    ASSERT_NE(in2156, -1);
    processFundingAmount("Future Fund", localDate(2155, 12, 31), 300, 4, -1);
    processFundingAmount("Future Fund", in2156, 200, 5, -1);
    processFundingAmount("Future Fund", localDate(1899, 12, 31), 50, 6, -1); // only through the table itself
    EXPECT_EQ(seenMessages(), (std::vector<Seen>{{kError, "Invalid year 2156 for donor Future Fund"},
                                                 {kError, "Invalid year 1899 for donor Future Fund"}}));
    EXPECT_EQ(testHooks.pieces[0].lineNumber, 5);
    EXPECT_EQ(allDonors[0].totalDonations, 550);
    EXPECT_EQ(allDonors[0].yearTotals[255], 300);
}

TEST_F(DonorTableTest, RefusesAnAmountThatWouldOverflowTheTotals) {
    // 999,999,999,999,999.99 dollars, the most a line can carry.
    const long most = 99999999999999999;
    int accepted = 0;
    for (; accepted < 20; ++accepted) {
        processFundingAmount(accepted % 2 ? "Big Giver" : "Big Refund", localDate(2024, 3, 1),
                             accepted % 2 ? most : -most, accepted + 1, -1);
        if (!testHooks.pieces.empty()) break;
    }
    // The table's amounts in magnitude stay below LONG_MAX / 8, so every sum
    // of the analysis, which counts an amount at most twice, stays in range.
    EXPECT_EQ(accepted, static_cast<int>((LONG_MAX / 8) / most));
    const char* name = accepted % 2 ? "Big Giver" : "Big Refund";
    std::string money = accepted % 2 ? "$999999999999999.99" : "-$999999999999999.99";
    EXPECT_EQ(seenMessages(),
              (std::vector<Seen>{{kError, "Amount " + money + " for donor " + name + " is too large to add to the totals"}}));
    long giver = (accepted / 2) * most, refund = -((accepted + 1) / 2) * most;
    EXPECT_EQ(allDonors[findOrCreateDonor("Big Giver", 0, -1)].totalDonations, giver);
    EXPECT_EQ(allDonors[findOrCreateDonor("Big Refund", 0, -1)].yearTotals[124], refund);

    // Small amounts still fit; the extreme values of a long never do.
    testHooks.pieces.clear();
    processFundingAmount("Small Giver", localDate(2024, 3, 1), 100, 30, -1);
    EXPECT_EQ(seenMessages(), std::vector<Seen>{});
    analysisReset();
    processFundingAmount("Odd Caller", localDate(2024, 3, 1), LONG_MIN, 31, -1);
    processFundingAmount("Odd Caller", localDate(2024, 3, 1), LONG_MAX, 32, -1);
    EXPECT_EQ(testHooks.pieces.size(), 2u);
    EXPECT_EQ(allDonors[0].totalDonations, 0);
}

// The amounts' magnitudes add up to less than LONG_MAX / 8, never to it:
// an amount that would take them exactly there is refused, one a cent
// smaller is taken.
TEST_F(DonorTableTest, RefusesTheAmountThatWouldReachTheLimitOfTheTotals) {
    const long limit = LONG_MAX / 8;
    const struct {
        long first, second;
        bool firstTaken, secondTaken;
    } cases[] = {
        {limit - 1, 1, true, false},
        {limit - 2, 1, true, true},
        {-(limit - 1), -1, true, false},
        {limit - 2, -1, true, true},
        {limit, -1, false, true},
        {-limit, 1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
        analysisReset();
        testHooks.pieces.clear();
        processFundingAmount("Edge", localDate(2024, 3, 1), c.first, 1, -1);
        EXPECT_EQ(testHooks.pieces.empty(), c.firstTaken);
        testHooks.pieces.clear();
        processFundingAmount("Edge", localDate(2024, 3, 1), c.second, 2, -1);
        EXPECT_EQ(testHooks.pieces.empty(), c.secondTaken);
        EXPECT_EQ(allDonors[0].totalDonations, (c.firstTaken ? c.first : 0) + (c.secondTaken ? c.second : 0));
    }
}

TEST_F(DonorTableTest, ReportsLookupsAtTheDebuggingLevel) {
    messagesSetVerbosity(VerbosityDebugging);
    findOrCreateDonor("Smith", 1, -1);
    processFundingAmount("SMITH", localDate(2020, 1, 1), 5, 2, -1);
    EXPECT_EQ(seenMessages(), (std::vector<Seen>{{kComment, "  Create donor[0] 'Smith'"},
                                                 {kComment, "   FOUND donor[0] 'Smith'"}}));
}

TEST_F(DonorTableTest, RefusesAnEmptyName) {
    EXPECT_EQ(findOrCreateDonor("", 3, -1), -1);
    processFundingAmount("", localDate(2020, 1, 1), 5, 4, -1);
    EXPECT_EQ(seenMessages(), (std::vector<Seen>{{kBug, "Donor name must not be blank in findOrCreateDonor"},
                                                 {kBug, "Donor name must not be blank in findOrCreateDonor"}}));
    EXPECT_EQ(numberOfDonors, 0u);
}

TEST_F(DonorTableTest, NamesEveryKindForTheReport) {
    const char* names[] = {"DONOR",         "GOVERNMENT",   "CHARITY",      "DAF",        "DAFDONOR",
                           "OFFICER",       "DIRECTOR",     "TRUSTEE",      "TAX",        "FREE_USE",
                           "UNRELATED",     "NOT_UNRELATED", "OLD_BUSINESS", "OTHER_INCOME", "ADMISSIONS",
                           "SALES",         "FAMILY",       "REVENUE",      "INVESTMENT",   "UNUSUAL"};
    static_assert(sizeof names / sizeof names[0] == SourceCount, "one report name per kind");
    for (unsigned kind = SourceFirst; kind < SourceCount; ++kind)
        EXPECT_STREQ(fundingSourceName(static_cast<FundingSource_t>(kind)), names[kind]);
}

// Records changed behind the table's back: the check reports those that lost
// their names, and a lookup never returns a record for a name it no longer
// carries.
TEST_F(DonorTableTest, ReportsRecordsThatLostTheirNames) {
    findOrCreateDonor("Alpha", 1, -1);
    findOrCreateDonor("Beta", 1, -1);
    findOrCreateDonor("Gamma", 1, -1);
    checkDonorTable("a sound table");
    EXPECT_EQ(seenMessages(), std::vector<Seen>{});

    allDonors[0].donorName[0] = '\0';
    allDonors[2].donorName[0] = '\0';
    checkDonorTable("yearly totals");
    EXPECT_EQ(seenMessages(), (std::vector<Seen>{{kBug, "    Called from yearly totals"},
                                                 {kBug, "    entry 0 in the donor table has an empty donor name"},
                                                 {kBug, "    entry 2 in the donor table has an empty donor name"}}));
    EXPECT_EQ(testHooks.pieces[0].lineNumber, 0);
    EXPECT_EQ(testHooks.pieces[0].position, -1);

    testHooks.pieces.clear();
    EXPECT_EQ(findOrCreateDonor("Delta", 7, 40), 3);
    std::strcpy(allDonors[1].donorName, "Zeta");
    EXPECT_EQ(findOrCreateDonor("Beta", 9, -1), 4);
    EXPECT_EQ(findOrCreateDonor("beta", 9, -1), 4);
    EXPECT_EQ(findOrCreateDonor("Delta", 9, -1), 3);
    EXPECT_EQ(seenMessages(), std::vector<Seen>{});
}

TEST_F(DonorTableTest, ReportsAUsedRecordAfterTheCountAndTakesIt) {
    findOrCreateDonor("Alpha", 1, -1);
    std::strcpy(allDonors[1].donorName, "Stray");
    EXPECT_EQ(findOrCreateDonor("Beta", 2, -1), 1);
    EXPECT_EQ(seenMessages(),
              (std::vector<Seen>{{kBug, "Poluted donor table, should be all 0s after donor count at index 1"}}));
    EXPECT_STREQ(allDonors[1].donorName, "Beta");
}


// ---------------------------------------------------------------------------
// The journal of a reading that may be taken back

// Everything the table shows of a record: its name, kind and total, its
// amounts by tax year under every fiscal start, which together tell its
// months, and its single large amounts by tax year (of the years the lists
// below use) under every start.
struct RecordState {
    std::string name;
    FundingSource_t source;
    long total;
    std::vector<std::vector<std::pair<int, long>>> years; // by fiscal start
    std::vector<long> beforeFirst;                        // by fiscal start
    std::vector<std::vector<std::pair<int, long>>> large; // by fiscal start
    bool operator==(const RecordState& o) const {
        return name == o.name && source == o.source && total == o.total && years == o.years &&
               beforeFirst == o.beforeFirst && large == o.large;
    }
};

std::ostream& operator<<(std::ostream& out, const RecordState& r) {
    return out << "{" << r.name << " " << r.source << " " << r.total << "}";
}

// The records in use and the two after them, which must be empty.
std::vector<RecordState> tableState() {
    std::vector<RecordState> state;
    for (unsigned i = 0; i < numberOfDonors + 2; ++i) state.push_back({allDonors[static_cast<int>(i)].donorName,
                                                                        allDonors[static_cast<int>(i)].source,
                                                                        allDonors[static_cast<int>(i)].totalDonations,
                                                                        {},
                                                                        {},
                                                                        {}});
    for (int start = 1; start <= 12; ++start) {
        EXPECT_TRUE(settingsSetFiscalStart(start));
        for (unsigned i = 0; i < state.size(); ++i) {
            state[i].years.push_back(taxYears(allDonors[static_cast<int>(i)]));
            state[i].beforeFirst.push_back(allDonors[static_cast<int>(i)].yearTotals.beforeFirstTaxYear());
            state[i].large.emplace_back();
        }
        for (int year = 1990; year <= 2040; ++year) {
            std::vector<long> sums(state.size(), 0);
            donorTableAddLargeAmounts(year - 1900, sums);
            for (unsigned i = 0; i < state.size(); ++i)
                if (sums[i] != 0) state[i].large.back().push_back({year, sums[i]});
        }
    }
    EXPECT_TRUE(settingsSetFiscalStart(1));
    return state;
}

// How many of the largest amounts a line can carry the guard against
// overflowing totals still lets in: tried in a journal and taken back.
int largestAmountsThatFit() {
    const long most = 99999999999999999;
    EXPECT_TRUE(donorTableJournalBegin());
    size_t messages = testHooks.pieces.size();
    int fit = 0;
    while (fit < 100 && testHooks.pieces.size() == messages) {
        processFundingAmount("Guard", localDate(2024, 3, 1), fit % 2 ? most : -most, 1, -1);
        if (testHooks.pieces.size() == messages) ++fit;
    }
    donorTableJournalUndo();
    testHooks.pieces.resize(messages);
    return fit;
}

// Reads text as a donation list, its console lines kept out of the test's
// output.
void readText(const std::string& text) {
    FILE* pFile = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    ASSERT_NE(pFile, nullptr);
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    readDonationList(pFile);
    std::fflush(stdout);
    ::testing::internal::GetCapturedStdout();
    std::fclose(pFile);
}

// A table read before: a bound name, names of one month, a name whose
// months have outgrown its record, a name kept outside its record.
std::string listBefore() {
    std::string text = "City Arts Council\tGovernment\n"
                       "Ann Birch\t1/15/2021\t$100.00\n"
                       "Bob Cedar\t2/1/2020\t$50.00\n"
                       "A name long enough to be kept outside its record\t3/3/2021\t$5\n"
                       "City Arts Council\t6/30/2021\t$2,500.00\n";
    for (int month = 1; month <= 14; ++month) text += "Many Months\t" + std::to_string(month % 12 + 1) + "/1/" +
                                                     std::to_string(2019 + month / 12) + "\t$" +
                                                     std::to_string(month) + ".00\n";
    for (int i = 0; i < 40; ++i) text += nameNumber(i) + "\t7/4/2022\t$1.00\n";
    return text;
}

// Reading under a journal and taking it back leaves the table as it was:
// the names the reading created are gone (and come back in the same records
// when read again), names met before have their kind, total and months
// back, and the guard against overflowing totals lets in as much as before.
// Closing the journal instead keeps the reading as if there had been none.
TEST_F(DonorTableTest, AReadingTakenBackLeavesTheTableAsItWas) {
    std::string manyNew;
    for (int i = 100; i < 3100; ++i) manyNew += nameNumber(i) + "\t5/5/2023\t$" + std::to_string(i) + "\n";
    std::string metBefore = "Ann Birch\tFamily\n"
                            "City Arts Council\tCharity\n"
                            "Bob Cedar\t2/1/2020\t-$50.00\n"
                            "Many Months\t3/1/2019\t$7.00\n"
                            "many months\t12/1/2030\t$9.00\n"
                            "A NAME LONG ENOUGH TO BE KEPT OUTSIDE ITS RECORD\t3/3/2021\t$5\n"
                            "Donor 7\t13/45/2021\t$3\n"
                            "Donor 8\t1/1/1850\t$3\n"
                            "Donor 9\t1/1/2156\t$4\n";
    for (int month = 1; month <= 30; ++month)
        metBefore += "Ann Birch\t" + std::to_string(month % 12 + 1) + "/9/" + std::to_string(2000 + month) + "\t$1\n";
    std::string guard;
    for (int i = 0; i < 30; ++i) guard += std::string(i % 2 ? "Bob Cedar" : "Big Giver") + "\t1/1/2021\t$999,999,999,999,999.99\n";
    std::string longNames = "Another name long enough to be kept outside its record\tOfficer\n"
                            "Another name long enough to be kept outside its record\t1/1/2020\t$8\n"
                            "Short\t1/1/2020\t$1\n";
    struct Case {
        const char* what;
        std::string list;
    } cases[] = {
        {"new names enough to grow the index", manyNew},
        {"names met before: bound, credited in new months and old, refunds, bad dates", metBefore},
        {"amounts up to the guard", guard},
        {"new long names, bound", longNames},
        {"all of them", manyNew + metBefore + longNames + guard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        analysisReset();
        readText(listBefore());
        readText(c.list);
        std::vector<RecordState> withReading = tableState();

        analysisReset();
        readText(listBefore());
        std::vector<RecordState> before = tableState();
        int fitBefore = largestAmountsThatFit();
        ASSERT_TRUE(donorTableJournalBegin());
        EXPECT_TRUE(donorTableJournalOpen());
        readText(c.list);
        ASSERT_NE(tableState(), before);
        donorTableJournalUndo();
        EXPECT_FALSE(donorTableJournalOpen());
        EXPECT_EQ(tableState(), before);
        EXPECT_EQ(largestAmountsThatFit(), fitBefore);

        // Read again, without a journal and then with one kept.
        readText(c.list);
        EXPECT_EQ(tableState(), withReading);
        analysisReset();
        readText(listBefore());
        ASSERT_TRUE(donorTableJournalBegin());
        readText(c.list);
        donorTableJournalEnd();
        EXPECT_FALSE(donorTableJournalOpen());
        EXPECT_EQ(tableState(), withReading);
        donorTableJournalUndo(); // none open: nothing
        EXPECT_EQ(tableState(), withReading);
    }
}

// Memory for the journal that cannot be had refuses what would have needed
// it, with a message, and the reading can still be taken back whole.
TEST_F(DonorTableTest, AJournalOutOfMemoryRefusesWhatItCannotKeep) {
    readText(listBefore());
    std::vector<RecordState> before = tableState();
    donorTableAllocationsLeft = 0;
    EXPECT_FALSE(donorTableJournalBegin());
    EXPECT_FALSE(donorTableJournalOpen());
    donorTableAllocationsLeft = 1;
    ASSERT_TRUE(donorTableJournalBegin());
    EXPECT_FALSE(donorTableJournalBegin()) << "one at a time";
    testHooks.pieces.clear();
    readText("Ann Birch\tFamily\n"
             "Bob Cedar\t1/1/2022\t$5\n"
             "New Name\t1/1/2022\t$6\n");
    EXPECT_EQ(seenMessages(), (std::vector<Seen>{{kError, "No room to keep the kind of donor Ann Birch"},
                                                 {kError, "No room to keep the amount for donor Bob Cedar"},
                                                 {kComment, "       2 funding amounts seen"},
                                                 {kComment, "       3 lines read"}}))
        << "a refused amount is still an amount line";
    EXPECT_EQ(allDonors[findOrCreateDonor("New Name", 1, -1)].totalDonations, 600);
    donorTableAllocationsLeft = -1;
    donorTableJournalUndo();
    EXPECT_EQ(tableState(), before);
}

} // namespace
