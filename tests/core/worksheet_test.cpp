// The Schedule A worksheet: each rule of the form's lines on a small donor
// table whose figures are worked out by hand in the comments, the boxes and
// their boundaries, the hypothetical gift, and the CSV file.
//
// Every case has the final year 2025: columns (a) to (e) are 2021 to 2025,
// last year's window is 2020 to 2024.
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis.h"
#include "donortable_internal.h"
#include "messages.h"
#include "linesplitter.h"
#include "listreader.h"
#include "table_support.h"
#include "test_hooks.h"
#include "worksheet.h"
#include "worksheet_support.h"

namespace {

// A publicly supported charity's gifts (never limited) against other income
// or investment income, all in 2025: line II 14 is charity / (charity +
// other), line III 15 the same, III 17 investment / (charity + investment).
TEST_F(WorksheetTest, SupportTestsAtTheirBoundaries) {
    struct Case {
        long charity, otherIncome, investment;
        long partII14, partIII15, partIII17; // hundredths
        const char* boxes;
    } cases[] = {
        // 100,000 of 300,000: 6(f) x 3 = 300,000 >= 11(f), so 16a; 8(f) x 3 is
        // not more than 13(f), so no 19a and, with nothing last year, 20.
        {100000, 200000, 0, 3333, 3333, 0, "II.16a III.20"},
        // One cent more: 300,003 > 300,001 passes 19a.
        {100001, 200000, 0, 3333, 3333, 0, "II.16a III.19a"},
        // Exactly 10%: 10,000 x 10 = 100,000 >= 100,000, so 17a.
        {10000, 90000, 0, 1000, 1000, 0, "II.17a III.20"},
        // 9,999 of 100,000 is 9.999%, shown rounded as 10.00, yet 99,990 <
        // 100,000 meets no test: the tests compare cents, not percentages.
        {9999, 90001, 0, 1000, 1000, 0, "II.18 III.20"},
        // Investment income of exactly one third (100,000 x 3 <= 300,000)
        // still allows 19a; public support 200,000 x 3 > 300,000.
        {200000, 0, 100000, 6667, 6667, 3333, "II.16a III.19a"},
        // A cent more of investment income, 100,001 of 300,000 (shown as
        // 33.33): 300,003 > 300,000 fails 19a.
        {199999, 0, 100001, 6667, 6667, 3333, "II.16a III.20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charity);
        charityAndOtherIncome(c.charity, c.otherIncome);
        bind("Bank", SourceInvestment);
        if (c.investment) give("Bank", 2025, c.investment);
        Worksheet_t sheet = compute();
        EXPECT_EQ(columnF(sheet, FormLineII14), c.partII14);
        EXPECT_EQ(columnF(sheet, FormLineIII15), c.partIII15);
        EXPECT_EQ(columnF(sheet, FormLineIII17), c.partIII17);
        EXPECT_EQ(checkedBoxes(sheet), c.boxes);
    }
}

// This year fails; last year's window (2020 to 2024) holds the charity's
// gift of 2020, so the boxes 16b/17b and 19b follow last year's ratios, and
// the verdicts name last year's lines.
TEST_F(WorksheetTest, LastYearsFiguresDecide16b17bAnd19b) {
    const std::string notPartIII =
        "! Part I line 10, Part III: the organization does not qualify under Part III: check box 20 "
        "(Private foundation) and see the instructions.";
    struct Case {
        long charity2020;
        long lastYearRatio; // II 15 and III 16, hundredths
        const char* boxes;
        std::vector<std::string> verdicts;
    } cases[] = {
        // Last year: 100,000 of 100,000 + 100,000 = 50.00%; this year 0 of
        // 100,000 + 900,000.
        {100000,
         5000,
         "II.16b III.19b",
         {"! Part I line 5, 7 or 8, Part II: check box 16b (33 1/3% support test - last year) on line 15, 50.00%.",
          "! Part I line 10, Part III: check box 19b (33 1/3% support tests - last year) on line 16, 50.00% and line "
          "18, 0.00%."}},
        // Last year: 50,000 of 150,000, exactly one third: 16b (at least a
        // third), not 19b (more than a third).
        {50000,
         3333,
         "II.16b III.20",
         {"! Part I line 5, 7 or 8, Part II: check box 16b (33 1/3% support test - last year) on line 15, 33.33%.",
          notPartIII}},
        // Last year: 20,000 of 120,000 = 16.67%: 10% but not one third.
        {20000,
         1667,
         "II.17b III.20",
         {"! Part I line 5, 7 or 8, Part II: check box 17b (10% facts-and-circumstances test - last year) on line 15, "
          "16.67%.",
          "!   The organization must also meet the facts-and-circumstances test and explain in Part VI how it does.",
          notPartIII}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charity2020);
        charityAndOtherIncome(0, 900000);
        give("Arts Charity", 2020, c.charity2020);
        give("Rentals", 2024, 100000);
        Worksheet_t sheet = compute();
        EXPECT_EQ(sheet.lastYear.finalYear, 2024);
        EXPECT_EQ(columnF(sheet, FormLineII14), 0);
        EXPECT_EQ(columnF(sheet, FormLineII15), c.lastYearRatio);
        EXPECT_EQ(columnF(sheet, FormLineIII16), c.lastYearRatio);
        EXPECT_EQ(amounts(sheet.lastYear, FormLineII11), (Row{c.charity2020, 0, 0, 0, 100000, c.charity2020 + 100000}));
        EXPECT_EQ(checkedBoxes(sheet), c.boxes);
        // Last year's own boxes are not decided.
        EXPECT_EQ(sheet.lastYear.lines[FormLineII16a][worksheetColumnF].kind, CellEmpty);
        settings.finalYear = finalYear;
        settings.worksheet = true;
        std::string section = between(analyze(), "! SCHEDULE A WORKSHEET", "! INFO");
        for (const std::string& line : c.verdicts) EXPECT_TRUE(hasLine(section, line)) << line << "\n" << section;
    }
}

// Box 13 (and III 14): the first year given and final - first < 5; when
// checked, no later box of the Part is, not even 18 or 20.
TEST_F(WorksheetTest, FirstFiveYearsBoxesComeFirst) {
    struct Case {
        long charity; // against 100,000 of other income, in 2025
        long firstYear;
        const char* boxes;
    } cases[] = {
        {100000, -1, "II.16a III.19a"},   // 50%: not given, left unchecked
        {100000, 2021, "II.13 III.14"},   // 2025 - 2021 = 4 < 5
        {100000, 2025, "II.13 III.14"},   // 0 < 5
        {100000, 2020, "II.16a III.19a"}, // 5 is not below 5
        {0, -1, "II.18 III.20"},          // 0%: qualifies under neither Part
        {0, 2023, "II.13 III.14"},        // within five years: no 18, no 20
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstYear);
        charityAndOtherIncome(c.charity, 100000);
        EXPECT_EQ(checkedBoxes(compute(c.firstYear)), c.boxes);
    }
}

// Within the first five years the form says to stop at box 13 (III: 14):
// the lines after it are empty in the grid and the CSV file, the verdict
// says the organisation qualifies, and the headroom and the trend stay, for
// information.  tests/fixtures/worksheet/small.tsv with the first year 2022
// (2025 - 2022 = 3 < 5); without it, line 14 would be 90.92% (16a), see
// CsvFileOfASmallList.
TEST_F(WorksheetTest, FirstFiveYearsStopAtTheBox) {
    settings.finalYear = finalYear;
    settings.firstYear = 2022;
    settings.worksheet = true;
    readList("small.tsv");
    const std::vector<std::string> records = {
        "II,13,First five years,,,,,,X",
        "II,14,Public support percentage,,,,,,",
        "II,15,Public support percentage from last year,,,,,,",
        "II,16a,33 1/3% support test - this year,,,,,,",
        "II,16b,33 1/3% support test - last year,,,,,,",
        "II,17a,10% facts-and-circumstances test - this year,,,,,,",
        "II,17b,10% facts-and-circumstances test - last year,,,,,,",
        "II,18,Private foundation,,,,,,",
        "III,14,First five years,,,,,,X",
        "III,15,Public support percentage,,,,,,",
        "III,16,Public support percentage from last year,,,,,,",
        "III,17,Investment income percentage,,,,,,",
        "III,18,Investment income percentage from last year,,,,,,",
        "III,19a,33 1/3% support tests - this year,,,,,,",
        "III,19b,33 1/3% support tests - last year,,,,,,",
        "III,20,Private foundation,,,,,,",
    };
    expectRecords(compute(2022), records);

    std::string blank(6 * 13, ' ');
    const std::vector<std::string> lines = {
        "!    13                                                                           [X]  First five years",
        "!    14" + blank + "  Public support percentage",
        "!    18" + blank + "  Private foundation",
        "!    20" + blank + "  Private foundation",
        "! Part I line 5, 7 or 8, Part II: check box 13 (First five years) and stop here: the organization qualifies "
        "in its first five years (the first year is 2022).",
        "! Part II: a single new gift of up to $128,727.24 in 2025 keeps line 16a (for information: box 13 is "
        "checked in the first five years)",
        "!         2025           90.92%  13*            86.54%    1.13%  14*",
        "!   * the first five years: the form stops at the first-five-years box; the percentages are for information "
        "only",
    };
    std::string section = between(analyze(), "! SCHEDULE A WORKSHEET", "! INFO");
    for (const std::string& line : lines) EXPECT_TRUE(hasLine(section, line)) << line << "\n" << section;
}

// Dana gives 2,000.00 in 2021, 2022 and 2023 and 1,000.00 in 2024; the city
// 10,000.00 a year; Eve 6,000.00 in 2019 and 10.00 in 2021.
//   Eve, 2019: 600,000 > 500,000 and x 50 > 600,000 (all gifts to 2019):
//     a substantial contributor since 2019, before the window.
//   Dana, 2021: 200,000; 2022: 400,000, not more than $5,000.  2023:
//     600,000, and all gifts to 2023 are 3 x 1,000,000 + 600,000 + 601,000
//     = 4,201,000, 2% of it 84,020: since 2023.
// Line 7a: Eve's 1,000 in (a); Dana's 200,000 in (c) and 100,000 in (d),
// not her gifts of 2021 and 2022.
TEST_F(WorksheetTest, SubstantialContributorFromTheThirdWindowYear) {
    bind("City", SourceGovernment);
    for (int year = 2021; year <= 2025; ++year) give("City", year, 1000000);
    give("Dana", 2021, 200000);
    give("Dana", 2022, 200000);
    give("Dana", 2023, 200000);
    give("Dana", 2024, 100000);
    give("Eve", 2019, 600000);
    give("Eve", 2021, 1000);
    Worksheet_t sheet = compute();
    const WorksheetFigures_t& figures = sheet.thisYear;
    ASSERT_EQ(figures.contributors.size(), 2u);
    EXPECT_EQ(figures.contributors[0].donor, 1);
    EXPECT_EQ(figures.contributors[0].sinceYear, 2023);
    EXPECT_EQ(figures.contributors[1].donor, 2);
    EXPECT_EQ(figures.contributors[1].sinceYear, 2019);
    EXPECT_EQ(amounts(figures, FormLineIII7a), (Row{1000, 0, 200000, 100000, 0, 301000}));
    ASSERT_EQ(figures.disqualified.size(), 2u);
    EXPECT_EQ(figures.disqualified[0].role, nullptr);
    EXPECT_EQ(figures.disqualified[0].sinceYear, 2023);
    EXPECT_EQ(Row(figures.disqualified[0].amounts, figures.disqualified[0].amounts + worksheetColumns),
              (Row{0, 0, 200000, 100000, 0, 300000}));
    // Line 8 = 6(f) 5,701,000 - 7c(f) 301,000 = 5,400,000; of 13(f)
    // 5,701,000 that is 94.72%.
    EXPECT_EQ(columnF(sheet, FormLineIII8), 5400000);
    EXPECT_EQ(columnF(sheet, FormLineIII15), 9472);
}

// The same gifts by one name of each kind, next to the city's 10,000.00 a
// year: 2,000.00 in each of 2021 to 2023 and 1,000.00 in 2024.  Line 11(f)
// is 5,700,000 when the kind is a gift (2%: 114,000, excess 586,000) and
// 5,000,000 when it is on no line.
TEST_F(WorksheetTest, EachKindAsThePersonRulesSay) {
    const Row sinceThirdYear = {0, 0, 200000, 100000, 0, 300000};
    const Row wholeWindow = {200000, 200000, 200000, 100000, 0, 700000};
    const Row none = {0, 0, 0, 0, 0, 0};
    struct Case {
        FundingSource_t kind;
        long line1; // II 1 (f)
        long line5; // II 5 (f)
        bool contributor;
        Row line7a;
        bool unusual;
    } cases[] = {
        {SourceDonor, 5700000, 586000, true, sinceThirdYear, false},
        {SourceDAFsingleDonor, 5700000, 586000, true, sinceThirdYear, false},
        {SourceDAF, 5700000, 586000, false, none, false},
        {SourceOfficer, 5700000, 586000, false, wholeWindow, false},
        {SourceTrustee, 5700000, 586000, false, wholeWindow, false},
        {SourceFamily, 5700000, 586000, false, wholeWindow, false},
        {SourceCharity, 5700000, 0, false, none, false},
        {SourceGovernment, 5700000, 0, false, none, false},
        {SourceUnusual, 5000000, 0, false, none, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fundingSourceName(c.kind));
        freshCase();
        bind("City", SourceGovernment);
        for (int year = 2021; year <= 2025; ++year) give("City", year, 1000000);
        bind("Tested", c.kind);
        for (int year = 2021; year <= 2023; ++year) give("Tested", year, 200000);
        give("Tested", 2024, 100000);
        Worksheet_t sheet = compute();
        EXPECT_EQ(columnF(sheet, FormLineII1), c.line1);
        EXPECT_EQ(columnF(sheet, FormLineII5), c.line5);
        EXPECT_EQ(sheet.thisYear.contributors.size(), c.contributor ? 1u : 0u);
        EXPECT_EQ(amounts(sheet.thisYear, FormLineIII7a), c.line7a);
        EXPECT_EQ(sheet.thisYear.unusualGrants.size(), c.unusual ? 1u : 0u);
    }
}

// A net loss of unrelated business is entered as zero, year by year, on
// Part II line 9 (unrelated and old business together), Part III line 10b
// (unrelated) and Part III line 11 (old business).  In dollars, from
// tests/fixtures/worksheet/net_loss.tsv:
//   II 9: 2021 -50 -> 0; 2023 -300 -> 0; 2024 200; 2025 -500 + 100 = -400
//     -> 0; (f) 200.
//   III 10b: 2021 -50 -> 0; 2024 200; 2025 -500 -> 0.  III 11: 2023 -300 -> 0; 2025 100.
//   II 11: (d) 200, (e) 10,000, (f) 10,200; II 14 = 10,000 / 10,200 =
//     98.04%.  III 13: (d) 200, (e) 10,100, (f) 10,300; III 15 = 10,000 /
//     10,300 = 97.09%, III 17 = 200 / 10,300 = 1.94%.
// Had the losses been added, II 11(f) would be 9,500 and line 14 105.26%.
TEST_F(WorksheetTest, NetLossesOfUnrelatedBusinessAreEnteredAsZero) {
    readList("net_loss.tsv");
    Worksheet_t sheet = compute();
    const std::vector<std::string> records = {
        "II,9,Net income from unrelated business activities,0.00,0.00,0.00,200.00,0.00,200.00",
        "II,11,Total support (lines 7 through 10),0.00,0.00,0.00,200.00,10000.00,10200.00",
        "II,14,Public support percentage,,,,,,98.04",
        "III,10b,Unrelated business taxable income,0.00,0.00,0.00,200.00,0.00,200.00",
        "III,11,Net income from unrelated business activities not in line 10b,0.00,0.00,0.00,0.00,100.00,100.00",
        "III,13,\"Total support (lines 9, 10c, 11 and 12)\",0.00,0.00,0.00,200.00,10100.00,10300.00",
        "III,15,Public support percentage,,,,,,97.09",
        "III,17,Investment income percentage,,,,,,1.94",
    };
    expectRecords(sheet, records);
    EXPECT_EQ(amounts(sheet.thisYear, FormLineII9), (Row{0, 0, 0, 20000, 0, 20000}));
    EXPECT_EQ(amounts(sheet.thisYear, FormLineIII10b), (Row{0, 0, 0, 20000, 0, 20000}));
    EXPECT_EQ(amounts(sheet.thisYear, FormLineIII11), (Row{0, 0, 0, 0, 10000, 10000}));
}

// The city gives 1,000.00 a year, Ann 6,000.00 in 2025 and the trust bound
// UNUSUAL 400,000.00 in 2024.  Support is 1,100,000 without the trust
// (2%: 22,000; Ann's excess 578,000).  Gifts to 2025 with the trust are
// 41,100,000, 2% of it 822,000: Ann's 600,000 do not make her a substantial
// contributor; without the trust's grant (1,100,000, 2%: 22,000) they do.
TEST_F(WorksheetTest, UnusualGrantsAreOutOfSupportButInTheContributorBase) {
    for (long grant : {40000000L, 0L}) {
        SCOPED_TRACE(grant);
        freshCase();
        bind("City", SourceGovernment);
        bind("Windfall Trust", SourceUnusual);
        for (int year = 2021; year <= 2025; ++year) give("City", year, 100000);
        give("Ann", 2025, 600000);
        if (grant) give("Windfall Trust", 2024, grant);
        Worksheet_t sheet = compute();
        const WorksheetFigures_t& figures = sheet.thisYear;
        EXPECT_EQ(amounts(figures, FormLineII1), (Row{100000, 100000, 100000, 100000, 700000, 1100000}));
        EXPECT_EQ(columnF(sheet, FormLineII11), 1100000);
        EXPECT_EQ(columnF(sheet, FormLineII5), 578000);
        EXPECT_EQ(columnF(sheet, FormLineIII13), 1100000);
        EXPECT_EQ(figures.contributors.size(), grant ? 0u : 1u);
        EXPECT_EQ(columnF(sheet, FormLineIII7a), grant ? 0 : 600000);
        ASSERT_EQ(figures.unusualGrants.size(), grant ? 1u : 0u);
        if (grant) {
            EXPECT_EQ(figures.unusualGrants[0].donor, 1);
            EXPECT_EQ(Row(figures.unusualGrants[0].amounts, figures.unusualGrants[0].amounts + worksheetColumns),
                      (Row{0, 0, 0, grant, 0, grant}));
        }
    }
}

// Line II 14 of a charity's gifts against other income: hundredths of a
// percent rounded half away from zero, in the grid and in the CSV file.
TEST_F(WorksheetTest, PercentagesRoundHalfAwayFromZero) {
    struct Case {
        long charity, otherIncome;
        long hundredths;
        const char* csv;
    } cases[] = {
        {1, 19999, 1, "0.01"},    // 1 / 20,000 = 0.005%: up
        {-1, 20001, -1, "-0.01"}, // -1 / 20,000 = -0.005%: down, away from zero
        {1, 39999, 0, "0.00"},    // 0.0025%
        {3, 39997, 1, "0.01"},    // 0.0075%
        {1, 2, 3333, "33.33"},    // 1/3
        {2, 1, 6667, "66.67"},    // 2/3
        {1, 7, 1250, "12.50"},    // 1/8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csv);
        charityAndOtherIncome(c.charity, c.otherIncome);
        Worksheet_t sheet = compute();
        EXPECT_EQ(sheet.thisYear.lines[FormLineII14][worksheetColumnF].kind, CellPercent);
        EXPECT_EQ(columnF(sheet, FormLineII14), c.hundredths);
        EXPECT_EQ(csvRecord(sheet, "II,14,"), std::string("II,14,Public support percentage,,,,,,") + c.csv);
    }
}

// Total support of zero (nothing in the window) or below zero (a refund of
// other income): no percentage and no test; the Parts' last boxes.
TEST_F(WorksheetTest, NoSupportMeetsNoTest) {
    for (long refund : {0L, -10000L}) {
        SCOPED_TRACE(refund);
        freshCase();
        give("Ann", 2010, 100000);
        bind("Rentals", SourceOtherIncome);
        if (refund) give("Rentals", 2025, refund);
        Worksheet_t sheet = compute();
        EXPECT_EQ(columnF(sheet, FormLineII11), refund);
        EXPECT_EQ(columnF(sheet, FormLineIII13), refund);
        for (FormLine_t line : {FormLineII14, FormLineII15, FormLineIII15, FormLineIII16, FormLineIII17, FormLineIII18})
            EXPECT_TRUE(empty(sheet, line)) << worksheetLineText(line).number;
        EXPECT_EQ(checkedBoxes(sheet), "II.18 III.20");
        EXPECT_EQ(csvRecord(sheet, "III,15,"), "III,15,Public support percentage,,,,,,");
    }
}

// The city gives 10,000.00 a year, Ann 3,000.00 in 2023, Bob 1,500.00 in
// 2024; a new donor's gift in 2025 raises 11(f) and so every name's limit.
TEST_F(WorksheetTest, HypotheticalGiftOfANewDonor) {
    bind("City", SourceGovernment);
    for (int year = 2021; year <= 2025; ++year) give("City", year, 1000000);
    give("Ann", 2023, 300000);
    give("Bob", 2024, 150000);
    struct Case {
        long gift;
        long limit;               // 11(f) / 50
        std::vector<long> excess; // Ann, Bob, the new donor
        long line5;
        long line7a; // the new donor's, as a substantial contributor
    } cases[] = {
        // 11(f) 5,450,000: 109,000; 191,000 + 41,000.
        {0, 109000, {191000, 41000}, 232000, 0},
        // 5,950,000: 119,000; exactly $5,000 is no substantial contributor.
        {500000, 119000, {181000, 31000, 381000}, 593000, 0},
        // 5,950,001: 119,000 (truncated); a cent more, and 500,001 x 50 >
        // 5,950,001 (all gifts to 2025): a substantial contributor in 2025.
        {500001, 119000, {181000, 31000, 381001}, 593001, 500001},
        // 6,450,000: 129,000.
        {1000000, 129000, {171000, 21000, 871000}, 1063000, 1000000},
        // Bob's 1,500.00 around the limit.  7,499,999: 149,999, a cent under
        // his gifts; 7,500,000: exactly his gifts, so he is not over it and
        // is not listed (not with an excess of 0.00); 7,500,050: 150,001.
        {2049999, 149999, {150001, 1, 1900000}, 2050002, 2049999},
        {2050000, 150000, {150000, 1900000}, 2050000, 2050000},
        {2050050, 150001, {149999, 1900049}, 2050048, 2050050},
        // Below zero counts as no gift.
        {-5, 109000, {191000, 41000}, 232000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gift);
        Worksheet_t sheet = compute(-1, c.gift);
        const WorksheetFigures_t& figures = sheet.thisYear;
        EXPECT_EQ(columnF(sheet, FormLineII5), c.line5);
        std::vector<long> excess;
        for (const WorksheetExcess_t& entry : figures.overTwoPercent) {
            EXPECT_EQ(entry.limit, c.limit);
            excess.push_back(entry.excess);
        }
        EXPECT_EQ(excess, c.excess);
        if (c.gift > 0) {
            EXPECT_EQ(figures.overTwoPercent.back().donor, worksheetNewDonor);
        }
        EXPECT_EQ(amounts(figures, FormLineIII7a), (Row{0, 0, 0, 0, c.line7a, c.line7a}));
        EXPECT_EQ(figures.contributors.size(), c.line7a ? 1u : 0u);
        // Last year's figures never hold a gift of the final year.
        EXPECT_EQ(sheet.lastYear.lines[FormLineII11][worksheetColumnF].value, 4000000 + 450000);
    }
    // The table is untouched.
    EXPECT_EQ(numberOfDonors, 3u);
    EXPECT_EQ(columnF(compute(), FormLineII11), 5450000);
}

// The new gift is a gift of 2025 in the base of the substantial-contributor
// test too.  The city gives 490,000.00 and Dee 10,100.00 in 2025:
//   no gift: all gifts 50,010,000, 2% 1,000,200 < Dee's 1,010,000;
//   10,000.00: 51,010,000, 2% 1,020,200: neither Dee nor the new donor
//     (1,000,000) gave more;
//   20,000.00: 52,010,000, 2% 1,040,200: only the new donor;
//   4,899.99: 50,499,999, 2% a little under Dee's 1,010,000; 4,900.00:
//     50,500,000, of which Dee's gifts are exactly 2%, not more.
TEST_F(WorksheetTest, HypotheticalGiftCountsInTheContributorBase) {
    bind("City", SourceGovernment);
    give("City", 2025, 49000000);
    give("Dee", 2025, 1010000);
    struct Case {
        long gift;
        std::vector<int> contributors;
    } cases[] = {
        {0, {1}}, {1000000, {}}, {2000000, {worksheetNewDonor}}, {489999, {1}}, {490000, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> contributors;
        for (const WorksheetContributor_t& entry : compute(-1, c.gift).thisYear.contributors) {
            EXPECT_EQ(entry.sinceYear, 2025);
            contributors.push_back(entry.donor);
        }
        EXPECT_EQ(contributors, c.contributors) << c.gift;
    }
}

// Line 7b: each payer's receipts of a year over the larger of $5,000 and 1%
// of that year's line 13.  The gift shop's receipts are exactly the limit in
// both years: not over it, so not listed; the fees (revenue, a receipt like
// admissions) are a cent over 1% of 2025's line 13.
TEST_F(WorksheetTest, LargeReceiptsOverTheYearsLimit) {
    bind("City", SourceGovernment);
    bind("Tickets", SourceAdmissions);
    bind("Cafe", SourceNotUnrelated);
    bind("Gift Shop", SourceSales);
    bind("Fees", SourceRevenue);
    give("Tickets", 2024, 600000);
    give("Cafe", 2024, 500001);
    give("Gift Shop", 2024, 500000);
    give("City", 2024, 8399999); // line 13(d) = 10,000,000: 1% = 100,000, limit 500,000
    give("Tickets", 2025, 1500000);
    give("Gift Shop", 2025, 1000000);
    give("Fees", 2025, 1000001);
    give("City", 2025, 96499999); // line 13(e) = 100,000,000: 1% = 1,000,000
    Worksheet_t sheet = compute();
    const WorksheetFigures_t& figures = sheet.thisYear;
    ASSERT_EQ(figures.largeReceipts.size(), 4u);
    const WorksheetLargeReceipt_t expected[] = {
        {2024, 1, 600000, 100000, 500000, 100000},
        {2024, 2, 500001, 100000, 500000, 1},
        {2025, 1, 1500000, 1000000, 1000000, 500000},
        {2025, 4, 1000001, 1000000, 1000000, 1},
    };
    for (size_t k = 0; k < 4; ++k) {
        const WorksheetLargeReceipt_t& entry = figures.largeReceipts[k];
        EXPECT_EQ(entry.year, expected[k].year);
        EXPECT_EQ(entry.donor, expected[k].donor);
        EXPECT_EQ(entry.amount, expected[k].amount);
        EXPECT_EQ(entry.onePercent, expected[k].onePercent);
        EXPECT_EQ(entry.limit, expected[k].limit);
        EXPECT_EQ(entry.excess, expected[k].excess);
    }
    EXPECT_EQ(amounts(figures, FormLineIII7b), (Row{0, 0, 0, 100001, 500001, 600002}));
}

TEST_F(WorksheetTest, FinalYearsOutsideTheTableAreNotComputed) {
    give("Ann", 2020, 100000);
    for (long year : {1904L, 2156L, -1L}) {
        Worksheet_t sheet = worksheetCompute(year, -1, 0);
        EXPECT_FALSE(sheet.computed) << year;
        EXPECT_TRUE(sheet.thisYear.overTwoPercent.empty());
        EXPECT_EQ(sheet.thisYear.lines[FormLineII1][worksheetColumnF].kind, CellEmpty);
    }
    EXPECT_TRUE(worksheetCompute(1905, -1, 0).computed);
    EXPECT_TRUE(worksheetCompute(2155, -1, 0).computed);
}

// The analysis takes a first year after the final year (chosen, or none
// with no amounts at all) as not given, and says so.
TEST_F(WorksheetTest, FirstYearAfterTheFinalYearIsRefused) {
    struct Case {
        long firstYear, finalYear;
        bool after;
    } cases[] = {
        {2021, 2025, false}, {2025, 2025, false}, {2026, 2025, true},
        {-1, 2025, false},   {2026, -1, false},   {-1, -1, false},
    };
    for (const Case& c : cases) {
        settings.firstYear = c.firstYear;
        settings.finalYear = c.finalYear;
        Analysis_t analysis = analysisCompute(settings);
        EXPECT_EQ(analysis.firstYearRefused, c.after) << c.firstYear << " " << c.finalYear;
        EXPECT_EQ(analysis.firstYear, c.after ? -1 : c.firstYear) << c.firstYear << " " << c.finalYear;
    }
}

// The whole CSV file of a small list (tests/fixtures/worksheet/small.tsv),
// every figure checked by hand, in dollars:
//   II 1: city 10,000 a year, the charity's 4,000 (2022), Ann's 100, 200,
//     300 (2021, 2023, 2025), Bo's 6,000 (2022), the officer's 500 (2024);
//     the trust's unusual 50,000 on no line.  II 4 adds the tax (2024) and
//     free use (2025); II 9 is unrelated 300, the loss of 2024 entered as
//     0, and other 150; II 11(f) = 62,350 + 500 + 450 + 75 = 63,375.
//   II 5: 2% is 1,267.50, Bo alone over it: 4,732.50; II 6 57,617.50;
//     II 14 = 90.9152% -> 90.92, 16a.  Last year (2020 to 2024): 11(f)
//     52,575, 2% 1,051.50, line 6 51,800 - 4,948.50: 89.1137% -> 89.11.
//   III: Bo is a substantial contributor from 2022 (6,000 > 5,000 and > 2%
//     of 30,100); 7a = 6,000 (b) + the officer's 500 (d).  7b: the tickets'
//     7,000 of 2025 over 5,000 (1% of 17,800 is 178).  10b drops the loss
//     of 2024.  13(f) 70,775; 8 = 69,750 - 8,500 = 61,250: 86.5422% ->
//     86.54, 17 = 800 / 70,775 -> 1.13, 19a.  Last year: 8 = 52,200 -
//     6,500 of 13(f) 52,975 -> 86.27; 10c 700 -> 1.32.
TEST_F(WorksheetTest, CsvFileOfASmallList) {
    readList("small.tsv");
    EXPECT_EQ(csvOf(compute()), fileText("small.csv"));
}

// The report section of the same list, with the first year 2015 before
// the lists begin: after the listings, before the closing counts, only when
// asked for; then the classic sections begin by saying which is for the
// return.
TEST_F(WorksheetTest, ReportSectionOfASmallList) {
    const std::string classic = "!\n! CLASSIC SECTIONS: this program's classic computation, kept to compare with "
                                "earlier reports; the SCHEDULE A WORKSHEET below is the one for the return.\n!\n! "
                                "Form 990 report is for year 2025\n";
    for (bool wanted : {false, true}) {
        SCOPED_TRACE(wanted);
        freshCase();
        settings.finalYear = finalYear;
        settings.firstYear = 2015;
        settings.worksheet = wanted;
        readList("small.tsv");
        std::string report = analyze();
        EXPECT_EQ(report.find(classic) != std::string::npos, wanted) << report;
        EXPECT_EQ(report.find("CLASSIC SECTIONS") != std::string::npos, wanted) << report;
        std::string section = between(report, "! SCHEDULE A WORKSHEET", "! INFO");
        if (!wanted) {
            EXPECT_EQ(section, "");
            continue;
        }
        EXPECT_EQ(section, fileText("small_report.txt"));
        EXPECT_NE(report.find("!    0.4% of all donations\n!\n!\n! SCHEDULE A WORKSHEET"), std::string::npos) << report;
    }
}

// The verdict of each Part in plain words, and the notes on the first year.
// Gifts of a charity against other income in 2025.
TEST_F(WorksheetTest, VerdictsAndNotesInPlainWords) {
    struct Case {
        long charity, otherIncome, firstYear;
        std::vector<std::string> lines;
    } cases[] = {
        {100000,
         100000,
         -1,
         {"! The first year as a section 501(c)(3) organization is not given: boxes 13 and 14 are left unchecked.",
          "! Part I line 5, 7 or 8, Part II: check box 16a (33 1/3% support test - this year) on line 14, 50.00%.",
          "! Part I line 10, Part III: check box 19a (33 1/3% support tests - this year) on line 15, 50.00% and line "
          "17, 0.00%."}},
        {20000,
         80000,
         2020,
         {"! The lists begin in 2025, after the first year 2020: substantial contributors of the years before may "
          "be missed.",
          "! Part I line 5, 7 or 8, Part II: check box 17a (10% facts-and-circumstances test - this year) on line 14, "
          "20.00%.",
          "!   The organization must also meet the facts-and-circumstances test and explain in Part VI how it does.",
          "! Part I line 10, Part III: the organization does not qualify under Part III: check box 20 (Private "
          "foundation) and see the instructions."}},
        {0,
         100000,
         2020,
         {"! Part I line 5, 7 or 8, Part II: the organization does not qualify under Part II: check box 18 (Private "
          "foundation) and see the instructions."}},
        {0,
         100000,
         2025,
         {"! Part I line 5, 7 or 8, Part II: check box 13 (First five years) and stop here: the organization qualifies "
          "in its first five years (the first year is 2025).",
          "! Part I line 10, Part III: check box 14 (First five years) and stop here: the organization qualifies in "
          "its first five years (the first year is 2025)."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstYear);
        charityAndOtherIncome(c.charity, c.otherIncome);
        settings.finalYear = finalYear;
        settings.firstYear = c.firstYear;
        settings.worksheet = true;
        std::string section = between(analyze(), "! SCHEDULE A WORKSHEET", "! INFO");
        for (const std::string& line : c.lines) EXPECT_TRUE(hasLine(section, line)) << line << "\n" << section;
        EXPECT_EQ(section.find("! The lists begin") != std::string::npos, c.firstYear != -1 && c.firstYear < 2025);
        EXPECT_EQ(section.find("is not given") != std::string::npos, c.firstYear == -1);
        EXPECT_EQ(section.find("facts-and-circumstances test and explain") != std::string::npos, c.charity == 20000);
    }
}

// The Part chosen: the section and the CSV file hold that Part alone, and
// when it does not qualify one line gives the verdict of the other Part;
// with both, each verdict begins with the Part I line it applies to.  In
// dollars, all in 2025:
//   receipts.tsv: the city's 100, tickets 2,000, the bank's 1,000.  Part II:
//     11(f) = 100 + 1,000, line 14 = 9.09%, under 10%: box 18.  Part III:
//     line 8 = 2,100 (the tickets are under $5,000), 13(f) = 3,100: line 15
//     67.74%, line 17 = 1,000 / 3,100 = 32.26%: 19a.
//   large_donor.tsv: the city's 5,000, Ann's 10,000.  Part II: 11(f)
//     15,000, Ann's excess over 300 is 9,700, line 6 = 5,300: 35.33%, 16a.
//     Part III: Ann is a substantial contributor, line 8 = 5,000, exactly
//     one third of 15,000 and not more: 33.33%, box 20.
TEST_F(WorksheetTest, PartChosenAndTheOtherPartsVerdict) {
    const std::string receiptsII = "check box 18 (Private foundation)";
    const std::string receiptsIII =
        "check box 19a (33 1/3% support tests - this year) on line 15, 67.74% and line 17, 32.26%.";
    struct Case {
        const char* list;
        ScheduleParts_t parts;
        std::vector<std::string> lines;
        const char* heading;     // the Part heading not in the section; null: both are
        const char* csvNotStart; // no CSV record starts so
    } cases[] = {
        {"receipts.tsv",
         SchedulePartII,
         {"! SCHEDULE A WORKSHEET: Part II by the rules of the IRS instructions",
          "! The first year as a section 501(c)(3) organization is not given: box 13 is left unchecked.",
          "! Part II: the organization does not qualify under Part II: " + receiptsII + " and see the instructions.",
          "! The organization may instead qualify under Part III (Part I line 10); Part III's verdict: " + receiptsIII,
          "! Part II: none, line 16a is not checked in 2025 without a new gift", "!   Final year  Part II line 14  Box",
          "!         2025            9.09%   18"},
         "! Part III  Support schedule",
         "\nIII,"},
        {"receipts.tsv",
         SchedulePartIII,
         {"! SCHEDULE A WORKSHEET: Part III by the rules of the IRS instructions",
          "! The first year as a section 501(c)(3) organization is not given: box 14 is left unchecked.",
          "! Part III: " + receiptsIII, "!   Final year  Part III line 15  Line 17  Box",
          "!         2025            67.74%   32.26%  19a"},
         "! Part II  Support schedule",
         "\nII,"},
        {"receipts.tsv",
         ScheduleBothParts,
         {"! SCHEDULE A WORKSHEET: Part II and Part III by the rules of the IRS instructions",
          "! Part I line 5, 7 or 8, Part II: the organization does not qualify under Part II: " + receiptsII +
              " and see the instructions.",
          "! Part I line 10, Part III: " + receiptsIII},
         nullptr,
         "\nIV"},
        {"large_donor.tsv",
         SchedulePartIII,
         {"! Part III: the organization does not qualify under Part III: check box 20 (Private foundation) and see "
          "the instructions.",
          "! The organization may instead qualify under Part II (Part I line 5, 7 or 8); Part II's verdict: check "
          "box 16a (33 1/3% support test - this year) on line 14, 35.33%."},
         "! Part II  Support schedule",
         "\nII,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + std::to_string(c.parts));
        freshCase();
        settings.finalYear = finalYear;
        settings.worksheet = true;
        settings.parts = c.parts;
        readList(c.list);
        std::string section = between(analyze(), "! SCHEDULE A WORKSHEET", "! INFO");
        for (const std::string& line : c.lines) EXPECT_TRUE(hasLine(section, line)) << line << "\n" << section;
        size_t pointers = 0;
        for (const std::string& line : c.lines) pointers += line.find("may instead") != std::string::npos;
        EXPECT_EQ(section.find("may instead") != std::string::npos, pointers > 0) << section;
        if (c.heading) {
            EXPECT_EQ(section.find(c.heading), std::string::npos) << section;
        }
        Analysis_t analysis = analysisCompute(settings, AnalysisWorksheet);
        std::string csv = csvOf(analysis.worksheet);
        EXPECT_EQ(csv.find(c.csvNotStart), std::string::npos) << csv;
        EXPECT_NE(csv.find(c.parts == SchedulePartIII ? "\nIII,20," : "\nII,18,"), std::string::npos) << csv;
    }
}

// The Part VI statements at the end of each Part, ready to copy, in the
// worksheet's unit.  tests/fixtures/worksheet/part_vi.tsv, in dollars: the
// charity's 20,000 of 2025 and other income of 1,500 (2022), 500 (2024) and
// 30,000.40 + 49,499.60 (2025), so II 11(f) = 101,500 and line 14 = 19.70%,
// under one third but at least 10%: 17a.  The unusual grants, 40,000.00 and
// 10,000.50 in 2023 and 5,000.00 in 2025, are given by year without their
// grantors (10,000.50 enters as 10,001 in whole dollars).  With the charity's
// 200 of 2020 and other income of -50 (2023, a refund), 1,000 (2024) and
// 9,000 (2025), last year's line 14 is 200 / 1,150 = 17.39% and this year's
// 0%: 17b.
TEST_F(WorksheetTest, PartVIStatementsToCopy) {
    const std::string explain = ": [the organization's explanation]";
    const std::string factors = "!     Sources of support" + explain +
                                "\n!     A governing body that represents the public" + explain +
                                "\n!     Facilities or programs that serve the public" + explain +
                                "\n!     A continuous program to solicit public support" + explain + "\n";
    struct Case {
        const char* list; // null: the charity and other income of 17b
        bool wholeDollars;
        WorksheetPart_t part;
        std::string statements;
    } cases[] = {
        {"part_vi.tsv", false, WorksheetPartII,
         "! Part VI for Part II, to copy:\n"
         "!   Part II: Unusual grants, excluded from public support and total support, by year:\n"
         "!     2023: $40,000.00, $10,000.50\n"
         "!     2025: $5,000.00\n"
         "!   Part II, line 10: Other income, its nature and source:\n"
         "!     Rentals: 2022 $1,500.00; 2025 $30,000.40\n"
         "!     Parking Lot: 2024 $500.00; 2025 $49,499.60\n"
         "!   Part II, line 17a: Facts-and-circumstances test.\n"
         "!     Public support: 19.70% of total support (Part II, line 14), at least 10%.\n" +
             factors},
        {"part_vi.tsv", true, WorksheetPartIII,
         "! Part VI for Part III, to copy:\n"
         "!   Part III: Unusual grants, excluded from public support and total support, by year:\n"
         "!     2023: $40,000, $10,001\n"
         "!     2025: $5,000\n"
         "!   Part III, line 12: Other income, its nature and source:\n"
         "!     Rentals: 2022 $1,500; 2025 $30,000\n"
         "!     Parking Lot: 2024 $500; 2025 $49,500\n"},
        {nullptr, false, WorksheetPartII,
         "! Part VI for Part II, to copy:\n"
         "!   Part II, line 10: Other income, its nature and source:\n"
         "!     Rentals: 2023 -$50.00; 2024 $1,000.00; 2025 $9,000.00\n"
         "!   Part II, line 17b: Facts-and-circumstances test.\n"
         "!     Public support: 17.39% of total support (Part II, line 15), at least 10%.\n" +
             factors},
        {"net_loss.tsv", false, WorksheetPartIII, "! Part VI for Part III, to copy:\n!   nothing to explain\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list ? c.list : "17b");
        freshCase();
        if (c.list) {
            readList(c.list);
        } else {
            charityAndOtherIncome(0, 900000);
            give("Arts Charity", 2020, 20000);
            give("Rentals", 2023, -5000);
            give("Rentals", 2024, 100000);
        }
        settings.finalYear = finalYear;
        settings.worksheet = true;
        settings.wholeDollars = c.wholeDollars;
        std::string section = between(analyze(), "! SCHEDULE A WORKSHEET", "! INFO");
        const char* partName = c.part == WorksheetPartII ? "II" : "III";
        EXPECT_EQ(between(section, std::string("! Part VI for Part ") + partName, "!\n"), c.statements) << section;
        // The grantors are named in the records statement alone.
        std::string partVI = between(section, "! Part VI for Part II", "! Unusual grants, left out");
        for (const char* grantor : {"Windfall Trust", "Legacy Estate"})
            EXPECT_EQ(partVI.find(grantor), std::string::npos) << grantor;
        if (c.list && std::string(c.list) == "part_vi.tsv") {
            EXPECT_NE(section.find("! Unusual grants, left out of both Parts: a record to keep, not to file (Part VI, "
                                   "open to public inspection, gives the amounts only)\n!   Windfall Trust\n"),
                      std::string::npos)
                << section;
        }
    }
}

// Wide amounts widen the section's columns so that a space still parts
// them: tests/fixtures/worksheet/wide_amounts.tsv (the city's 25,000,000.00
// of 2025 takes 13 characters, so the columns are 14 wide), and amounts of
// 999,999,999,999.99 given and refunded, whose sums are wider still.  No
// text of the section may hold two amounts run together ("0.002,500").
TEST_F(WorksheetTest, WideAmountsKeepTheirColumnsApart) {
    struct Case {
        const char* list; // null: the largest amounts
        const char* row;  // a row of the grid as it must read; null: none checked
    } cases[] = {
        {"wide_amounts.tsv", "!     1          0.00          0.00          0.00  2,500,000.00 25,000,000.00 "
                             "27,500,000.00  Gifts, grants, contributions and membership fees received"},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list ? c.list : "largest");
        freshCase();
        if (c.list) {
            readList(c.list);
        } else {
            bind("Tickets", SourceAdmissions);
            give("Max", 2025, 99999999999999);
            give("Tickets", 2025, 99999999999999);
            give("Refunded", 2024, -99999999999999);
        }
        settings.finalYear = finalYear;
        settings.worksheet = true;
        std::string section = between(analyze(), "! SCHEDULE A WORKSHEET", "! Headroom");
        if (c.row) {
            EXPECT_TRUE(hasLine(section, c.row)) << section;
        }
        for (size_t at = section.find('.'); at != std::string::npos; at = section.find('.', at + 1)) {
            bool cents = at + 3 < section.size() && std::isdigit(static_cast<unsigned char>(section[at + 1])) &&
                         std::isdigit(static_cast<unsigned char>(section[at + 2]));
            if (cents) {
                EXPECT_TRUE(std::isspace(static_cast<unsigned char>(section[at + 3])) || section[at + 3] == '%')
                    << section.substr(at > 30 ? at - 30 : 0, 60);
            }
        }
    }
}

// Fiscal years: the report names the months of column (e), the CSV file's
// rows of years say "Fiscal year beginning in"; calendar years say neither.
TEST_F(WorksheetTest, FiscalYearsAreNamedInTheReportAndTheCsv) {
    struct Case {
        int month;
        const char* line; // null: none
        const char* label;
    } cases[] = {
        {1, nullptr, "Calendar year"},
        {2,
         "! Tax years begin in February, each named by the year it begins in: column (e) is February 2025 to "
         "January 2026.",
         "Fiscal year beginning in"},
        {7, "! Tax years begin in July, each named by the year it begins in: column (e) is July 2025 to June 2026.",
         "Fiscal year beginning in"},
        {12,
         "! Tax years begin in December, each named by the year it begins in: column (e) is December 2025 to "
         "November 2026.",
         "Fiscal year beginning in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        charityAndOtherIncome(100000, 100000);
        ASSERT_TRUE(settingsSetFiscalStart(c.month));
        settings.finalYear = finalYear;
        settings.worksheet = true;
        std::string section = between(analyze(), "! SCHEDULE A WORKSHEET", "! INFO");
        EXPECT_EQ(section.find("! Tax years begin in") != std::string::npos, c.line != nullptr) << section;
        if (c.line) {
            EXPECT_TRUE(hasLine(section, c.line)) << section;
        }
        for (const char* part : {"II", "III"})
            EXPECT_EQ(csvRecord(compute(), std::string(part) + ",year,"),
                      std::string(part) + ",year," + c.label + ",2021,2022,2023,2024,2025,");
    }
}

TEST_F(WorksheetTest, ReportWithoutAWorksheetForTheFinalYear) {
    settings.finalYear = 2156;
    settings.worksheet = true;
    give("Ann", 2020, 100000);
    EXPECT_EQ(between(analyze(), "! SCHEDULE A WORKSHEET", "! INFO"),
              "! SCHEDULE A WORKSHEET: Part II and Part III by the rules of the IRS instructions\n"
              "!   no worksheet for the final year 2156\n"
              "!\n"
              "!\n");
}

TEST_F(WorksheetTest, CsvWriteFailureIsReported) {
    give("Ann", 2025, 100000);
    FILE* pFull = std::fopen("/dev/full", "w");
    ASSERT_NE(pFull, nullptr);
    EXPECT_FALSE(worksheetWriteCsv(pFull, compute()));
    std::fclose(pFull);
}

} // namespace
