// Related persons and joined spellings in the worksheet: one limit for a
// group in Part II line 5, one person for the substantial-contributor test,
// and every member disqualified in Part III line 7a from the year the first
// of them is; the statements that show the groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis.h"
#include "classifier.h"
#include "persons.h"
#include "reader_support.h"
#include "worksheet.h"
#include "worksheet_support.h"

namespace {

class PersonsWorksheetTest : public WorksheetTest {
protected:
    static void lines(const std::vector<std::string>& list) { readLines(list); }
};

// John Doe $1,500 and Mary Doe $1,500 (spouses) and the Doe Family Trust
// $4,000, with line 11(f) $100,000 (a 2% limit of $2,000): line 5 is the
// trust's $2,000 alone, $3,000 with the spouses one person, $5,000 with all
// three.
TEST_F(PersonsWorksheetTest, DoeProbeOneLimitForTheRelatedGroup) {
    const std::vector<std::string> amounts = {"City Fund\tGOVERNMENT", "John Doe\t3/1/2025\t1500",
                                              "Mary Doe\t3/1/2025\t1500", "Doe Family Trust\t3/1/2025\t4000",
                                              "City Fund\t3/1/2025\t93000"};
    struct Case {
        std::vector<std::string> links;
        long line5;
    };
    const Case cases[] = {
        {{}, 200000},
        {{"Mary Doe\tRELATED\tJohn Doe"}, 300000},
        {{"Mary Doe\tRELATED\tJohn Doe", "Doe Family Trust\tRELATED\tMary Doe"}, 500000},
        {{"Doe Family Trust\tRELATED\tJohn Doe", "John Doe\tRELATED\tMary Doe"}, 500000}, // other links, same group
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.links.size());
        freshCase();
        lines(c.links); // before the amounts they link
        lines(amounts);
        personsSettle();
        Worksheet_t sheet = compute();
        EXPECT_EQ(columnF(sheet, FormLineII11), 10000000);
        EXPECT_EQ(columnF(sheet, FormLineII5), c.line5);
    }
    Worksheet_t sheet = compute();
    ASSERT_EQ(sheet.thisYear.overTwoPercent.size(), 1u);
    const WorksheetExcess_t& group = sheet.thisYear.overTwoPercent[0];
    EXPECT_EQ(group.gifts, 700000);
    EXPECT_EQ(group.limit, 200000);
    EXPECT_EQ(group.excess, 500000);
    EXPECT_EQ(group.group, 0);
    EXPECT_EQ(group.donor, findDonor("John Doe"));
}

// A group exactly at its limit is not on line 5's statement; a cent over
// it is: Ann $1,200 and Bea $800 related, line 11(f) $100,000, the limit
// $2,000 (with Bea's cent, 11(f) $100,000.01 and the limit still $2,000.00).
TEST_F(PersonsWorksheetTest, GroupExactlyAtItsLimitIsNotListed) {
    struct Case {
        const char* bea;
        size_t listed;
        long line5;
    } cases[] = {{"800", 0, 0}, {"800.01", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bea);
        freshCase();
        lines({"City Fund\tGOVERNMENT", "City Fund\t3/1/2025\t98000", "Ann\t3/1/2025\t1200",
               std::string("Bea\t3/1/2025\t") + c.bea, "Ann\tRELATED\tBea"});
        personsSettle();
        Worksheet_t sheet = compute();
        EXPECT_EQ(sheet.thisYear.overTwoPercent.size(), c.listed);
        EXPECT_EQ(columnF(sheet, FormLineII5), c.line5);
    }
}

// The statements name the relatives of the first name read as of any
// other: its group under line 5, and a member disqualified through it in
// line 7a, every year or from the year it became a substantial contributor.
TEST_F(PersonsWorksheetTest, StatementsNameTheRelativesOfTheFirstNameRead) {
    struct Case {
        std::vector<std::string> list;
        std::vector<const char*> statements;
    } cases[] = {
        {{"Al Officer\tOFFICER", "Al Officer\t6/1/2025\t50", "Al Junior\t6/1/2025\t40",
          "Al Junior\tRELATED\tAl Officer", "City Fund\tGOVERNMENT", "City Fund\t1/15/2025\t1000"},
         {"!     and related: Al Junior\n", "!   Al Junior, related to Al Officer\n"}},
        {{"John Smith\t6/1/2023\t20000", "Smith Shop\tSALES", "Smith Shop\tRELATED\tJohn Smith",
          "City Fund\tGOVERNMENT", "City Fund\t1/1/2023\t100000", "Smith Shop\t6/1/2024\t7000"},
         {"!   Smith Shop, related to John Smith, disqualified since 2023\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list[0]);
        freshCase();
        settings.finalYear = finalYear;
        settings.worksheet = true;
        lines(c.list);
        std::string report = analyze();
        for (const char* statement : c.statements) EXPECT_NE(report.find(statement), std::string::npos) << report;
    }
}

// tests/fixtures/worksheet/related.tsv, checked by hand in its comments.
TEST_F(PersonsWorksheetTest, RelatedGroupsInLinesFiveAndSevenA) {
    settings.finalYear = finalYear;
    settings.worksheet = true;
    readList("related.tsv");
    std::string report = analyze();
    Worksheet_t sheet = compute();
    EXPECT_EQ(columnF(sheet, FormLineII11), 52066000);
    EXPECT_EQ(columnF(sheet, FormLineII5), 1008680);
    // 7a: Al Junior (related to the officer) every year, his spelling's
    // $10 in 2024 with him; the Smiths from 2023, when together they became
    // a substantial contributor.
    EXPECT_EQ(amounts(sheet.thisYear, FormLineIII7a), (Row{4000, 5000, 2010000, 11000, 16000, 2046000}));
    std::vector<std::pair<std::string, long>> contributors;
    for (const WorksheetContributor_t& entry : sheet.thisYear.contributors)
        contributors.push_back({allDonors[entry.donor].donorName, entry.sinceYear});
    EXPECT_EQ(contributors, (std::vector<std::pair<std::string, long>>{{"John Smith", 2023}, {"Jane Smith", 2023}}));
    // The test's figure: the Smiths' gifts to 2023 together.
    for (const WorksheetContributor_t& entry : sheet.thisYear.contributors) EXPECT_EQ(entry.given, 2030000);
    EXPECT_NE(report.find("!   John Smith                                    20,500.00    10,413.20    10,086.80\n"
                          "!     and related: Jane Smith\n"
                          "!     (one person: the gifts of all of them, one limit)\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("!   Jane Smith, substantial contributor since 2023\n"), std::string::npos);
    EXPECT_NE(report.find("!   Al Junior, related to Al Officer\n"
                          "!              40.00         0.00         0.00        10.00        60.00       110.00\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("!     Al Junior: Junior, Al\n"), std::string::npos);
    expectRecords(sheet, {"II,5,\"Contributions over 2% of line 11, column (f)\",,,,,,10086.80",
                          "III,7a,Amounts on lines 1 to 3 from disqualified persons,40.00,50.00,20100.00,110.00,160.00,"
                          "20460.00"});
}

// A member related to a substantial contributor is disqualified from the
// contributor's year on, and only then: its receipts of the years before
// stay with the other payers of line 7b.
TEST_F(PersonsWorksheetTest, RelatedPayerIsDisqualifiedFromTheContributorsYearOn) {
    lines({"City Fund\tGOVERNMENT", "Smith Shop\tSALES", "Smith Shop\tRELATED\tJohn Smith",
           "City Fund\t1/1/2021\t100000", "City Fund\t1/1/2022\t100000", "City Fund\t1/1/2023\t100000",
           "City Fund\t1/1/2024\t100000", "City Fund\t1/1/2025\t100000", "John Smith\t6/1/2023\t20000",
           "Smith Shop\t6/1/2022\t7000", "Smith Shop\t6/1/2024\t7000"});
    personsSettle();
    Worksheet_t sheet = compute();
    // 7b takes the shop's 2022 receipts over $5,000; 7a its 2024 receipts
    // with John's gift of 2023.
    EXPECT_EQ(amounts(sheet.thisYear, FormLineIII7b), (Row{0, 200000, 0, 0, 0, 200000}));
    EXPECT_EQ(amounts(sheet.thisYear, FormLineIII7a), (Row{0, 0, 2000000, 700000, 0, 2700000}));
    ASSERT_EQ(sheet.thisYear.disqualified.size(), 2u);
    EXPECT_EQ(allDonors[sheet.thisYear.disqualified[0].donor].donorName, std::string("Smith Shop"));
    EXPECT_EQ(sheet.thisYear.disqualified[0].relatedTo, findDonor("John Smith"));
    EXPECT_EQ(sheet.thisYear.disqualified[0].relatedSince, 2023);
}

// The headroom with a related group: the spouses' $30.00 and $30.00 share
// one limit of 2% of line 11(f), and the box is kept up to the gift found
// and lost one cent after it, as every cent up to there shows.
TEST_F(PersonsWorksheetTest, HeadroomWithARelatedGroupIsExact) {
    lines({"City\tGOVERNMENT", "Rentals\tOTHER_INCOME", "City\t6/1/2025\t600", "Rentals\t6/1/2025\t1200",
           "Ann Lee\t6/1/2025\t30", "Bo Lee\t6/1/2025\t30", "Bo Lee\tRELATED\tAnn Lee"});
    personsSettle();
    WorksheetHeadroom_t headroom = worksheetHeadroom(WorksheetPartII, finalYear, -1);
    ASSERT_EQ(headroom.kind, HeadroomUpTo);
    auto keeps = [](long gift) { return compute(-1, gift).thisYear.lines[FormLineII16a][worksheetColumnF].value == 1; };
    long firstLost = -1;
    for (long gift = 0; gift <= headroom.largestGift + 1 && firstLost == -1; ++gift)
        if (!keeps(gift)) firstLost = gift;
    EXPECT_EQ(firstLost, headroom.largestGift + 1);
    // The pair as one person is over the limit where each alone is not.
    EXPECT_EQ(compute().thisYear.overTwoPercent.size(), 1u);
}

} // namespace
