// The donor table: lookups, bindings, crediting, the table's limits and its
// self-check.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "form990data.h"
#include "form990data_internal.h"
#include "messages.h"
#include "reader_support.h"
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

TEST_F(DonorTableTest, Holds512NamesAndRefusesThe513th) {
    for (int i = 0; i < donorTableSize; ++i) ASSERT_EQ(findOrCreateDonor(nameNumber(i).c_str(), i + 1, -1), i);
    for (int i = donorTableSize - 1; i >= 0; --i) {
        std::string upper = "DONOR " + std::to_string(i);
        ASSERT_EQ(findOrCreateDonor(upper.c_str(), 600, -1), i);
    }
    EXPECT_EQ(seenMessages(), std::vector<Seen>{});

    EXPECT_EQ(findOrCreateDonor("Latecomer", 700, -1), -1);
    EXPECT_EQ(seenMessages(), (std::vector<Seen>{{kError, "No room to create donor Latecomer"}}));
    testHooks.pieces.clear();
    processFundingAmount("Latecomer", localDate(2022, 1, 1), 100, 701, -1);
    EXPECT_EQ(seenMessages(), (std::vector<Seen>{{kError, "No room to create donor Latecomer"},
                                                 {kError, "Can not create donor Latecomer table full"}}));
    EXPECT_EQ(testHooks.pieces[1].lineNumber, 701);
    EXPECT_EQ(numberOfDonors, 512u);

    // Names already in the full table are still credited.
    testHooks.pieces.clear();
    processFundingAmount("donor 511", localDate(2022, 1, 1), 100, 702, -1);
    EXPECT_EQ(allDonors[511].yearTotals[122], 100);
    EXPECT_EQ(seenMessages(), std::vector<Seen>{});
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

TEST_F(DonorTableTest, KeepsAYearOutsideTheTableInTheTotalOnly) {
    time_t in2156 = localDate(2156, 1, 1);
    ASSERT_NE(in2156, -1);
    processFundingAmount("Future Fund", localDate(2155, 12, 31), 300, 4, -1);
    processFundingAmount("Future Fund", in2156, 200, 5, -1);
    EXPECT_EQ(seenMessages(), (std::vector<Seen>{{kError, "Invalid year 2156 for donor Future Fund"}}));
    EXPECT_EQ(testHooks.pieces[0].lineNumber, 5);
    EXPECT_EQ(allDonors[0].totalDonations, 500);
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
    form990dataReset();
    processFundingAmount("Odd Caller", localDate(2024, 3, 1), LONG_MIN, 31, -1);
    processFundingAmount("Odd Caller", localDate(2024, 3, 1), LONG_MAX, 32, -1);
    EXPECT_EQ(testHooks.pieces.size(), 2u);
    EXPECT_EQ(allDonors[0].totalDonations, 0);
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
        EXPECT_STREQ(sourceToString(static_cast<FundingSource_t>(kind)), names[kind]);
}

// Records changed behind the table's back: the checks report them, and
// lookups still find what the records hold.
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
    EXPECT_EQ(seenMessages(), (std::vector<Seen>{{kBug, "Entry 0 in the donor table has an empty donor name"},
                                                 {kBug, "Entry 2 in the donor table has an empty donor name"}}));
    EXPECT_EQ(testHooks.pieces[0].lineNumber, 7);
    EXPECT_EQ(testHooks.pieces[0].position, 40);

    // A name written straight into a record is found; a stale name is not.
    std::strcpy(allDonors[2].donorName, "Epsilon");
    std::strcpy(allDonors[1].donorName, "Zeta");
    testHooks.pieces.clear();
    EXPECT_EQ(findOrCreateDonor("EPSILON", 8, -1), 2);
    EXPECT_EQ(findOrCreateDonor("zeta", 8, -1), 1);
    EXPECT_EQ(findOrCreateDonor("Beta", 9, -1), 4);
}

TEST_F(DonorTableTest, ReportsAUsedRecordAfterTheCountAndTakesIt) {
    findOrCreateDonor("Alpha", 1, -1);
    std::strcpy(allDonors[1].donorName, "Stray");
    EXPECT_EQ(findOrCreateDonor("Beta", 2, -1), 1);
    EXPECT_EQ(seenMessages(),
              (std::vector<Seen>{{kBug, "Poluted donor table, should be all 0s after donor count at index 1"}}));
    EXPECT_STREQ(allDonors[1].donorName, "Beta");
}

} // namespace
