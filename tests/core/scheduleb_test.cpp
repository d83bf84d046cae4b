// Schedule B: the rule and its threshold from the worksheet's Part II box
// and line 1h, the totals that count only gifts of $1,000 or more, the
// contributors listed largest first, the report's lines and the CSV file.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "scheduleb.h"
#include "settings.h"
#include "worksheet_support.h"

namespace {

using Listed = std::vector<std::pair<std::string, long>>; // name, total

class ScheduleBTest : public WorksheetTest {
protected:
    static Listed listed(const ScheduleB_t& scheduleB) {
        Listed names;
        for (const ScheduleBContributor_t& entry : scheduleB.contributors)
            names.push_back({allDonors[entry.donor].donorName, entry.total});
        return names;
    }
    // Several gifts of one amount, each a line of its own.
    static void giveEach(const char* name, long cents, int times) {
        for (int i = 0; i < times; ++i) give(name, 2025, cents);
    }
    static std::string csvOf(const ScheduleB_t& scheduleB) {
        return textWrittenBy([&scheduleB](FILE* pFile) { return scheduleBWriteCsv(pFile, scheduleB); });
    }
};

// Box 16b (last year's 33 1/3% test) makes a 33 1/3% organisation as well:
// the county's $100,000 a year from 2020 is all of last year's support, and
// $2,000,000 of investment income in 2025 puts this year's under a third.
TEST_F(ScheduleBTest, LastYearsBox16bAppliesTheSpecialRule) {
    bind("County", SourceGovernment);
    bind("Bank", SourceInvestment);
    for (int year = 2020; year <= 2025; ++year) give("County", year, 10000000);
    give("Bank", 2025, 200000000);
    give("Big Donor", 2025, 700000);
    Worksheet_t sheet = compute();
    ASSERT_EQ(worksheetCheckedBox(sheet.thisYear, WorksheetPartII), FormLineII16b) << checkedBoxes(sheet);
    ScheduleB_t scheduleB = scheduleBCompute(sheet, -1, ScheduleBothParts);
    EXPECT_TRUE(scheduleB.special);
    EXPECT_EQ(scheduleB.specialBox, FormLineII16b);
    EXPECT_EQ(listed(scheduleB), (Listed{{"County", 10000000}, {"Big Donor", 700000}}));
}

// In whole dollars line 1h is entered rounded, and 2% of it decides: line
// 1h of $300,000.49 is $300,000, 2% of it $6,000.00, which a total of
// $6,000.00 reaches (2% of the cents would be $6,000.01).
TEST_F(ScheduleBTest, Line1hInWholeDollarsIsRoundedFirst) {
    bind("County", SourceGovernment);
    give("County", 2025, 40000000);
    give("Six Thousand", 2025, 600000);
    Worksheet_t sheet = worksheetCompute(2025, -1, 0, WorksheetWholeDollars);
    ScheduleB_t scheduleB = scheduleBCompute(sheet, 30000049, ScheduleBothParts);
    ASSERT_TRUE(scheduleB.special) << checkedBoxes(sheet);
    EXPECT_EQ(scheduleB.line1h, 30000000);
    EXPECT_TRUE(scheduleB.line1hRounded);
    EXPECT_EQ(scheduleB.threshold, 600000);
    EXPECT_EQ(listed(scheduleB), (Listed{{"County", 40000000}, {"Six Thousand", 600000}}));
}

// The rule and the threshold, beside a donor of $7,000 and one of four
// gifts of $1,000.  A: a county's $400,000 makes line 1h $411,000 and 2% of
// it $8,220, above $5,000: the donor of $7,000 is left out.  B: with
// $100,000, 2% is $2,220 and the threshold $5,000.  C: line
// 1h given as $300,000 puts 2% at $6,000.  D: investment income of
// $2,000,000 leaves public support under 10% (box 18): the general rule,
// $5,000, whatever line 1h is.  E: A's organisation filing Part III alone
// follows the general rule.
TEST_F(ScheduleBTest, RuleAndThresholdFollowPartIIAndLine1h) {
    struct Case {
        const char* what;
        long county, investment, contributions;
        ScheduleParts_t parts;
        bool special;
        long line1h, threshold;
        Listed listed;
    } cases[] = {
        {"A special, 2% above $5,000", 40000000, 0, -1, ScheduleBothParts, true, 41100000, 822000,
         {{"County", 40000000}}},
        {"B special, 2% below $5,000", 10000000, 0, -1, ScheduleBothParts, true, 11100000, 500000,
         {{"County", 10000000}, {"Big Donor", 700000}}},
        {"C special, line 1h given", 40000000, 0, 30000000, ScheduleBothParts, true, 30000000, 600000,
         {{"County", 40000000}, {"Big Donor", 700000}}},
        // 2% of $350,000.01 is $7,000.0002: a total of $7,000.00 is under it.
        {"C2 special, 2% of line 1h rounded up to the cent", 40000000, 0, 35000001, ScheduleBothParts, true,
         35000001, 700001, {{"County", 40000000}}},
        {"D general, box 18", 0, 200000000, 100000000, ScheduleBothParts, false, 100000000, 500000,
         {{"Big Donor", 700000}}},
        {"E general, Part III alone", 40000000, 0, -1, SchedulePartIII, false, 41100000, 500000,
         {{"County", 40000000}, {"Big Donor", 700000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase();
        bind("County", SourceGovernment);
        bind("Bank", SourceInvestment);
        if (c.county) give("County", 2025, c.county);
        if (c.investment) give("Bank", 2025, c.investment);
        give("Big Donor", 2025, 700000);
        giveEach("Small Donor", 100000, 4);
        Worksheet_t sheet = compute();
        ScheduleB_t scheduleB = scheduleBCompute(sheet, c.contributions, c.parts);
        ASSERT_TRUE(scheduleB.computed);
        EXPECT_EQ(scheduleB.special, c.special) << checkedBoxes(sheet);
        EXPECT_EQ(scheduleB.line1h, c.line1h);
        EXPECT_EQ(scheduleB.threshold, c.threshold);
        EXPECT_EQ(listed(scheduleB), c.listed);
    }
}

// Only gifts of $1,000 or more count: $4,500 in gifts of $900 is no total
// at all, and $5,400 of which one gift of $1,800 counts is $1,800, under
// $5,000; two gifts of $3,000 make $6,000.  A governmental unit and an
// unusual grant are contributors; a ticket buyer is not, nor is any other
// receipt.  Largest first.
TEST_F(ScheduleBTest, TotalsCountGiftsOfAThousandOrMore) {
    bind("City", SourceGovernment);
    bind("Tickets", SourceAdmissions);
    bind("Windfall", SourceUnusual);
    bind("Rentals", SourceOtherIncome);
    giveEach("Nine Hundreds", 90000, 5);
    give("Mixed", 2025, 180000);
    giveEach("Mixed", 90000, 4);
    giveEach("Three Thousands", 300000, 2);
    give("City", 2025, 1200000);
    give("Tickets", 2025, 2000000);
    give("Windfall", 2025, 5000000);
    give("Rentals", 2025, 900000);
    give("Three Thousands", 2024, 900000); // another year
    ScheduleB_t scheduleB = scheduleBCompute(compute(), -1, ScheduleBothParts);
    EXPECT_EQ(listed(scheduleB), (Listed{{"Windfall", 5000000}, {"City", 1200000}, {"Three Thousands", 600000}}));
    // Line 1h from the lists: every contribution of 2025, small gifts too.
    EXPECT_EQ(scheduleB.listsContributions, 450000 + 540000 + 600000 + 1200000 + 5000000);
    std::vector<long> totals = scheduleBTotals(2025);
    EXPECT_EQ(totals[static_cast<size_t>(findOrCreateDonor("Mixed", 1, -1))], 180000);
    EXPECT_EQ(totals[static_cast<size_t>(findOrCreateDonor("Nine Hundreds", 1, -1))], 0);
    EXPECT_EQ(totals[static_cast<size_t>(findOrCreateDonor("Tickets", 1, -1))], 0);
}

// The report's part: the rule with its reason, the answer to Part IV line 2
// and the list; No when nobody reaches the threshold.  A county's $4,000
// keeps public support near half: the special rule, 2% of $8,500 or of
// $9,000 well under $5,000.
TEST_F(ScheduleBTest, ReportSaysTheRuleAndTheAnswer) {
    struct Case {
        long gift;
        std::vector<std::string> lines;
    } cases[] = {
        {450000,
         {"!   Special rule: Part II box 16a is checked (a 33 1/3% organization): contributors of at least the "
          "greater of $5,000 and 2% of line 1h, $170.00 here: $5,000.00 or more.",
          "!   Form 990 Part IV line 2, Schedule B required: No, no contributor has $5,000.00 or more."}},
        {500000,
         {"!   Form 990 Part IV line 2, Schedule B required: Yes, 1 contributor.",
          "!      1  Ann Ash                                      5,000.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gift);
        freshCase();
        settings.finalYear = finalYear;
        settings.worksheet = true;
        bind("County", SourceGovernment);
        give("County", 2025, 400000);
        give("Ann Ash", 2025, c.gift);
        std::string section = between(analyze(), "! Schedule B", "! Headroom");
        for (const std::string& line : c.lines) EXPECT_TRUE(hasLine(section, line)) << section;
    }
}

// The CSV file: number, name (quoted where it holds a comma) and total,
// with cents or, in whole dollars, rounded to the dollar.
TEST_F(ScheduleBTest, CsvFileInCentsAndWholeDollars) {
    give("Smith, Jo", 2025, 600050);
    give("Lee \"Al\" Wu", 2025, 550000);
    ScheduleB_t cents = scheduleBCompute(compute(), -1, ScheduleBothParts);
    EXPECT_EQ(csvOf(cents), "number,name,total\r\n1,\"Smith, Jo\",6000.50\r\n2,\"Lee \"\"Al\"\" Wu\",5500.00\r\n");
    ScheduleB_t whole =
        scheduleBCompute(worksheetCompute(finalYear, -1, 0, WorksheetWholeDollars), -1, ScheduleBothParts);
    EXPECT_EQ(csvOf(whole), "number,name,total\r\n1,\"Smith, Jo\",6001\r\n2,\"Lee \"\"Al\"\" Wu\",5500\r\n");
}

} // namespace
