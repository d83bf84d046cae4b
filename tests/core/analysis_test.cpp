// The analysis and its report: yearly totals, the five-year window,
// Schedule A Part II and Part III, the listings, the closing counts, the
// report file and the final year.
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "analysis.h"
#include "reportfile.h"
#include "messages.h"
#include "reader_support.h"
#include "table_support.h"
#include "test_hooks.h"

namespace {

// An amount dated 00:00:01 local time on the day (month 1 to 12).
void giveOn(const char* name, int year, int month, int day, long cents) {
    // Unlike the year-only give used elsewhere, this fixes the day, so a test can put amounts on
    // either side of a fiscal boundary, such as 30 June and 1 July, and see which tax year each
    // one lands in once a fiscal start is set.
    processFundingAmount(name, localDate(year, month, day), cents, 1, -1);
}

// Keeps only the Schedule A sections, from the Part II heading up to the contribution summary, so
// two analyses can be compared there without the closing counts, which add up over a run.
std::string scheduleA(const std::string& report) {
    return between(report, "! FORM 990 INFORMATION Part II", "! CONTRIBUTION SUMMARY");
}

// Each test starts from the core state that CoreTest sets up. The report text it collects keeps
// growing for the whole test, so the tests that analyse more than once cut each later report off
// by the length of the ones before it.
class AnalysisTest : public CoreTest {
protected:
    // Fresh core state for the next case of a table of cases.
    void freshCase(int level, long finalYear) {
        // TearDown comes before SetUp so that the bindings, amounts, message counts and captured
        // report of the previous case are gone; without it, a table's second case would analyse
        // the first case's data as well.
        TearDown();
        SetUp();
        // Set after SetUp, so nothing in the reset can undo it. The int is cast straight to
        // Verbosity_t, so callers pass the enum's values or loop over its range.
        messagesSetVerbosity(static_cast<Verbosity_t>(level));
        // -1 keeps settings.finalYear as SetUp leaves it, which FinalYearIsStoredUnchanged shows
        // is -1; the analysis then takes the latest year itself.
        if (finalYear != -1) settings.finalYear = finalYear;
    }
    std::string analyze() {
        // The run's standard output is captured and dropped. The tests check the report text, and
        // the run's result is kept in last for the tests that read the year it chose.
        stdoutOf([this] { last = analysisRun(settings); });
        // Returns all the report text of the test so far, not only the text of this analysis.
        return reportText();
    }
    // Value-initialised, so a test that never analyses reads zeros; each call of analyze
    // overwrites it.
    Analysis_t last{}; // what the last analysis found
};

// $100,000 of total support: a private donor or a donor-advised fund whose
// five-year sum is around the two-percent threshold of $2,000 and a
// government that is never limited.  A name exactly at the threshold is not
// over it: no excess, no detail and, for a fund, no warning.
TEST_F(AnalysisTest, TwoPercentLimitTakesOnlyTheExcessOverTheThreshold) {
    struct Case {
        FundingSource_t kind;
        long donorCents;
        const char* line5; // expected line 5, or null when it must be absent
        const char* line6;
        const char* excess; // the detail line of the name's excess, or null when the name is not over
    } cases[] = {
        {SourceDonor, 300000, "!       Part II line  5 column f     $1000.00 (exceeds 2 percent)",
         "!       Part II line  6 column f    $99000.00 (public support)", "    $1000.00"},
        {SourceDonor, 199999, nullptr, "!       Part II line  6 column f   $100000.00 (public support)", nullptr},
        {SourceDonor, 200000, nullptr, "!       Part II line  6 column f   $100000.00 (public support)", nullptr},
        {SourceDonor, 200001, "!       Part II line  5 column f        $0.01 (exceeds 2 percent)",
         "!       Part II line  6 column f    $99999.99 (public support)", "       $0.01"},
        {SourceDAF, 199999, nullptr, "!       Part II line  6 column f   $100000.00 (public support)", nullptr},
        {SourceDAF, 200000, nullptr, "!       Part II line  6 column f   $100000.00 (public support)", nullptr},
        {SourceDAF, 200001, "!       Part II line  5 column f        $0.01 (exceeds 2 percent)",
         "!       Part II line  6 column f    $99999.99 (public support)", "       $0.01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << fundingSourceName(c.kind) << " " << c.donorCents);
        // The level is VerbosityAllData because the name's detail lines appear only from that
        // level. A final year of 2020 puts both the 2018 and the 2020 amounts inside the five-year
        // window.
        freshCase(VerbosityAllData, 2020);
        bind("City", SourceGovernment);
        bind("Ann", c.kind);
        // The government pays in 2018 whatever the name does not, so the total stays $100,000 in
        // every case and only the name can go over the threshold.
        give("City", 2018, 10000000 - c.donorCents);
        give("Ann", 2020, c.donorCents);
        std::string report = analyze();
        // 10,000,000 / 50 = 200,000 cents, the $2,000.00 the report must name as two percent.
        long threshold = 10000000 / 50;
        EXPECT_TRUE(hasLine(report, std::string("!     ") + moneyToString(threshold, 0) +
                                        " is two percent of all donations"))
            << report;
        if (c.line5)
            EXPECT_TRUE(hasLine(report, c.line5)) << report;
        else
            EXPECT_EQ(report.find("Part II line  5"), std::string::npos) << report;
        EXPECT_TRUE(hasLine(report, c.line6)) << report;
        EXPECT_TRUE(hasLine(report, "!       Part II line 11 column f   $100000.00 (total support)")) << report;
        // The name's total is printed only in the detail of a name that is over the threshold, so
        // whether it appears follows c.excess.
        std::string total = "!         Donor[1] Ann has total donations " + std::string(moneyToString(c.donorCents, 0));
        EXPECT_EQ(hasLine(report, total), c.excess != nullptr) << report;
        if (c.excess) {
            EXPECT_TRUE(hasLine(report, "!         " + std::string(c.excess) +
                                            " of which exceeds the 5 year two percent limit"))
                << report;
        }
        // Only a donor-advised fund over the threshold draws the warning; a plain donor over it,
        // and any name that is not over, never does.
        EXPECT_EQ(report.find("exceeded the two percent limit") != std::string::npos,
                  c.excess != nullptr && c.kind == SourceDAF)
            << report;
    }
}

TEST_F(AnalysisTest, DonorGroupOverTheLimitIsWarnedAtEveryLevelAndDetailedFromLevelTwo) {
    for (int level = VerbosityForm; level <= VerbosityDebugging; ++level) {
        SCOPED_TRACE(level);
        freshCase(level, 2020);
        bind("City", SourceGovernment);
        bind("Giving Fund", SourceDAF);
        give("City", 2020, 9700000);
        give("Giving Fund", 2019, 300000);
        std::string report = analyze();
        // The warning is matched as its three whole lines, prefix and continuation lines included,
        // so any change to its wording must be made here too.
        EXPECT_NE(report.find("% WARNING: !         DAF donor group [1] Giving Fund exceeded the two percent limit.\n"
                              "!             This may not be correct, it should only occur if one doner in the group\n"
                              "!             exceeded the limit not the whole group. Make that advisor a unique group.\n"),
                  std::string::npos)
            << report;
        bool detail = level >= VerbosityAllData;
        EXPECT_EQ(hasLine(report, "!         Donor[1] Giving Fund has total donations $3000.00"), detail) << report;
        EXPECT_EQ(hasLine(report, "!         " + std::string("    $1000.00") +
                                      " of which exceeds the 5 year two percent limit"),
                  detail)
            << report;
        EXPECT_TRUE(hasLine(report, "!       Part II line  5 column f     $1000.00 (exceeds 2 percent)")) << report;
        // The one warning is counted in the closing counts at every level, the lowest included.
        EXPECT_TRUE(hasLine(report, "! INFO: 1 Warning reading and reporting on donation list(s).")) << report;
    }
}

// A single-donor fund, an officer and family are limited like a donor, a
// charity is not limited, and no one of them is warned about.
TEST_F(AnalysisTest, TwoPercentLimitByKindOfSource) {
    struct Case {
        FundingSource_t kind;
        bool limited;
    } cases[] = {
        {SourceDonor, true},    {SourceDAFsingleDonor, true}, {SourceOfficer, true},
        {SourceFamily, true},   {SourceGovernment, false},    {SourceCharity, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        freshCase(VerbosityForm, 2020);
        bind("City", SourceGovernment);
        bind("Tested", c.kind);
        give("City", 2020, 9700000);
        give("Tested", 2020, 300000);
        std::string report = analyze();
        EXPECT_EQ(hasLine(report, "!       Part II line  5 column f     $1000.00 (exceeds 2 percent)"), c.limited)
            << report;
        // Unlike the donor-advised fund in the tests above, none of these kinds is warned about,
        // whether it is limited or not.
        EXPECT_EQ(report.find("WARNING"), std::string::npos) << report;
    }
}

// Public support of exactly one third of total support fails the 33 1/3%
// tests; a tenth more passes; exactly ten percent fails line 17a too.
TEST_F(AnalysisTest, SupportTestsCompareTruncatedTenthsStrictly) {
    struct Case {
        long gifts, investment;
        const char* line14;
        const char* line16a;
        const char* line17a; // null: not written
        const char* line15;
        const char* line19a;
    } cases[] = {
        {100000, 200000, "!       Part II line 14               33.3% (public support percentage)",
         "!       Part II line 16a (33.3% support) FAILED (do not check the box)",
         "!       Part II line 17a (10% support) OK (check the box)",
         "!       Part III line 15 column f        33.3% (public support percentage)",
         "!       Part III line 19a support       FAILED (do not check the box)"},
        {33400, 66600, "!       Part II line 14               33.4% (public support percentage)",
         "!       Part II line 16a support         OK (check the box)", nullptr,
         "!       Part III line 15 column f        33.4% (public support percentage)",
         "!       Part III line 19a 33% support        OK (check the box)"},
        {10000, 90000, "!       Part II line 14               10.0% (public support percentage)",
         "!       Part II line 16a (33.3% support) FAILED (do not check the box)",
         "!       Part II line 17a (10% support) FAILED (do not check the box)",
         "!       Part III line 15 column f        10.0% (public support percentage)",
         "!       Part III line 19a support       FAILED (do not check the box)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gifts);
        freshCase(VerbosityForm, 2020);
        // A charity is never limited (see TwoPercentLimitByKindOfSource), so all its gifts are
        // public support and the percentage is the gifts over the gifts plus the investment
        // income.
        bind("Arts Charity", SourceCharity);
        bind("Bank", SourceInvestment);
        give("Arts Charity", 2020, c.gifts);
        // 2019 lies inside the 2016–2020 window, so the investment income counts just as an amount
        // of 2020 would.
        give("Bank", 2019, c.investment);
        std::string report = analyze();
        EXPECT_TRUE(hasLine(report, c.line14)) << report;
        EXPECT_TRUE(hasLine(report, c.line16a)) << report;
        if (c.line17a)
            EXPECT_TRUE(hasLine(report, c.line17a)) << report;
        else
            EXPECT_EQ(report.find("line 17a"), std::string::npos) << report;
        EXPECT_TRUE(hasLine(report, c.line15)) << report;
        EXPECT_TRUE(hasLine(report, c.line19a)) << report;
    }
}

TEST_F(AnalysisTest, OfficerAloneHasNoPublicSupportInPartIII) {
    settings.finalYear = 2020;
    bind("Olive", SourceOfficer);
    for (int year = 2016; year <= 2020; ++year) give("Olive", year, 100000);
    // $5,000 of total support makes the two percent threshold $100, so in Part II the officer is
    // $4,900 over it.
    std::string report = analyze();
    std::string expected;
    for (int i = 0; i < 5; ++i) {
        // The columns run from a for the oldest year to e for the final year: i = 0 gives 2020 in
        // column e, and i = 4 gives 2016 in column a.
        char column = static_cast<char>('e' - i);
        expected += "!       " + std::to_string(2020 - i) + "\n";
        // Only these six lines are expected in each year's block, since the comparison is exact.
        // The other lines, 7b and 8 among them, have nothing to show for an officer alone and are
        // absent.
        for (const char* label : {"  1", "  6", " 7a", " 7c", "  9", " 13"}) {
            expected += std::string("!           Part III line") + label + " column " + column + "    $1000.00";
            expected += std::strcmp(label, "  9") == 0 ? " (copy of line 6)\n" : "\n";
        }
    }
    expected += "!\n"
                "!   COLUMN F contains sums for all 5 years\n"
                "!       Part III line  1 column f     $5000.00 (Gifts, Grants etc.)\n"
                "!       Part III line  6 column f     $5000.00 (Total Support)\n"
                "!       Part III line 7a column f     $5000.00 (Officer disqualified)\n"
                "!       Part III line 7c column f     $5000.00 (not public sum 7a+7b)\n"
                "!       Part III line  8 column f        $0.00 (public support)\n"
                "!       Part III line  9 column f     $5000.00 (copy line 6)\n"
                "!       Part III line 13 column f     $5000.00 (total support)\n"
                "!       Part III line 14             check the box (first 5 years)\n"
                "!         The remainder of Part III is for reference only.\n"
                "!         The organization is less than 6 years old\n"
                "!       Part III line 15 column f         0.0% (public support percentage)\n"
                "!       Part III line 19a support       FAILED (do not check the box)\n"
                "!\n"
                "!\n";
    // Compared exactly, from the final year's Part III block to the summary, so any extra or
    // missing line in between fails the test.
    EXPECT_EQ(between(report, "!       2020\n!           Part III", "! CONTRIBUTION SUMMARY"), expected) << report;
    // In Part II the officer is an ordinary donor, limited to two percent.
    EXPECT_TRUE(hasLine(report, "!       Part II line  5 column f     $4900.00 (exceeds 2 percent)")) << report;
}

TEST_F(AnalysisTest, OnePercentLimitIsTestedPerPayerAndYear) {
    struct Case {
        std::vector<std::pair<FundingSource_t, long>> payers; // each in 2020
        const char* line7b;                                   // null: absent
    } cases[] = {
        {{{SourceAdmissions, 600000}}, "!           Part III line 7b column e    $1000.00"},
        {{{SourceSales, 400000}, {SourceSales, 400000}}, nullptr},
        {{{SourceRevenue, 500000}}, nullptr},
        {{{SourceNotUnrelated, 500001}}, "!           Part III line 7b column e       $0.01"},
        {{{SourceSales, 500001}}, "!           Part III line 7b column e       $0.01"},
        {{{SourceRevenue, 600000}}, "!           Part III line 7b column e    $1000.00"},
    };
    for (const Case& c : cases) {
        freshCase(VerbosityForm, 2020);
        bind("City", SourceGovernment);
        long payments = 0;
        for (size_t p = 0; p < c.payers.size(); ++p) {
            // Each payer has its own name ("Payer 0", "Payer 1"), so two payers of the same kind
            // are still tested one by one.
            std::string name = "Payer " + std::to_string(p);
            bind(name.c_str(), c.payers[p].first);
            give(name.c_str(), 2020, c.payers[p].second);
            payments += c.payers[p].second;
        }
        give("City", 2020, 10000000 - payments); // line 13 is $100,000.00
        std::string report = analyze();
        SCOPED_TRACE(report);
        EXPECT_TRUE(hasLine(report, "!           Part III line 13 column e  $100000.00"));
        if (c.line7b) {
            EXPECT_TRUE(hasLine(report, c.line7b));
        } else {
            EXPECT_EQ(report.find("line 7b"), std::string::npos);
            EXPECT_EQ(report.find("line 7c"), std::string::npos);
        }
    }
}

// Above $500,000.00 of line 13 the limit is one percent of line 13,
// truncated to the cent: of line 13, not of line 6 or 9 (the support lines
// before investment income, old business and other income) nor of line 4.
// Of each year's line 13 of $1,000,000.00 (or a cent or 99 cents more),
// $400,000.00 is the bank's, old business' and other income, $600,000.00
// (less a cent when line 13 is $999,999.99) gifts and the tickets.
TEST_F(AnalysisTest, OnePercentLimitAboveTheFloor) {
    struct Case {
        long line13, tickets;
        const char* line7b; // null: absent
        const char* line8;
    } cases[] = {
        {100000000, 1500000, "!           Part III line 7b column e    $5000.00",
         "!       Part III line  8 column f   $595000.00 (public support)"},
        {100000000, 999999, nullptr, "!       Part III line  8 column f   $600000.00 (public support)"},
        {100000000, 1000000, nullptr, "!       Part III line  8 column f   $600000.00 (public support)"},
        {100000000, 1000001, "!           Part III line 7b column e       $0.01",
         "!       Part III line  8 column f   $599999.99 (public support)"},
        // 1% of $1,000,000.99 is $10,000.00, truncated.
        {100000099, 1000001, "!           Part III line 7b column e       $0.01",
         "!       Part III line  8 column f   $600000.98 (public support)"},
        // 1% of $999,999.99 is $9,999.99.
        {99999999, 1000000, "!           Part III line 7b column e       $0.01",
         "!       Part III line  8 column f   $599999.98 (public support)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line13 << " " << c.tickets);
        freshCase(VerbosityForm, 2020);
        bind("City", SourceGovernment);
        bind("Tickets", SourceAdmissions);
        bind("Bank", SourceInvestment);
        bind("Old Co", SourceOldBusiness);
        bind("Rentals", SourceOtherIncome);
        give("Tickets", 2020, c.tickets);
        give("Bank", 2020, 20000000);
        give("Old Co", 2020, 10000000);
        give("Rentals", 2020, 10000000);
        give("City", 2020, c.line13 - 40000000 - c.tickets);
        std::string report = analyze();
        SCOPED_TRACE(report);
        EXPECT_TRUE(hasLine(report, "!           Part III line 13 column e" + std::string(moneyToString(c.line13, 12))));
        if (c.line7b)
            EXPECT_TRUE(hasLine(report, c.line7b));
        else
            EXPECT_EQ(report.find("line 7b"), std::string::npos);
        EXPECT_TRUE(hasLine(report, c.line8));
    }
}

// The early-year note goes on the rows of the first three calendar years
// from the first year with donations, rows or not: in the first case 2017
// has no row and 2018 is the fourth year; in the second 2017 is the third.
// A year whose amounts add up below zero (refunds alone) is a year with
// donations like any other.
TEST_F(AnalysisTest, EarlyYearNotesCoverTheFirstThreeCalendarYears) {
    // In the first case, $50,000.00, $50,000.01 and $10.00 make $100,010.01; 5,000,000 of that is
    // 49.995%, shown truncated as 49.9%, and 2016 says it is $0.01 over $50K. In the second case,
    // −$10, $20 and $30 make $40, so 2015 is −25.0%.
    struct Case {
        std::vector<std::pair<int, long>> amounts; // year, cents
        const char* rows;
        const char* total;
    } cases[] = {
        {{{2015, 5000000}, {2016, 5000001}, {2018, 1000}},
         "!   2015     49.9%   $50000.00  $100010.01  early year below $50K\n"
         "!   2016     49.9%   $50000.01  $100010.01  early year exceeds $50K by        $0.01\n"
         "!   2018      0.0%      $10.00  $100010.01\n",
         "! Total of all years $100010.01"},
        {{{2015, -1000}, {2017, 2000}, {2018, 3000}},
         "!   2015    -25.0%     -$10.00      $40.00  early year below $50K\n"
         "!   2017     50.0%      $20.00      $40.00  early year below $50K\n"
         "!   2018     75.0%      $30.00      $40.00\n",
         "! Total of all years $40.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        // No final year is chosen, so the analysis takes the latest year itself.
        freshCase(VerbosityForm, -1);
        // Each amount goes under its own one-letter name; the five letters cover up to five
        // amounts per case.
        std::string names = "ABCDE";
        for (size_t k = 0; k < c.amounts.size(); ++k)
            give(names.substr(k, 1).c_str(), c.amounts[k].first, c.amounts[k].second);
        std::string report = analyze();
        // Only the rows are compared, between the fixed headings and the total. The expected rows
        // show that a year with no amount, 2017 in the first case, gets no row.
        EXPECT_EQ(between(report, "! Donations by year", "! Total"),
                  std::string("! Donations by year\n"
                              "!           Percent of all years\n"
                              "!            !        Total for year\n"
                              "!            !         !          Total Ever\n"
                              "!            !         !           !\n") +
                      c.rows + "!\n")
            << report;
        EXPECT_TRUE(hasLine(report, c.total)) << report;
    }
}

// With no amounts at all, every section is still written. The year falls back to 1900, and the
// officers' share of all donations is shown as "--".
TEST_F(AnalysisTest, NoDonationsAtAll) {
    std::string out = stdoutOf([] { analysisRun(settings); });
    // rfind from position 0 checks that standard output starts with the parameters line.
    EXPECT_EQ(out.rfind("! Parameters read. Analyzing data.\n", 0), 0u) << out;
    EXPECT_EQ(reportText(), "!\n"
                            "!\n"
                            "! Using the most recent year 1900 for form 990\n"
                            "! Form 990 report is for year 1900\n"
                            "! No donations at all\n"
                            "!\n"
                            "! Donations by year\n"
                            "!           Percent of all years\n"
                            "!            !        Total for year\n"
                            "!            !         !          Total Ever\n"
                            "!            !         !           !\n"
                            "!\n"
                            "! Total of all years $0.00\n"
                            "!\n"
                            "!\n"
                            "! FORM 990 INFORMATION Part II 509(a)(1)\n"
                            "!   no donations at all\n"
                            "!\n"
                            "!\n"
                            "! CONTRIBUTION SUMMARY\n"
                            "!\n"
                            "! Year     this year        last 5 years          Sum of only the form 990 years\n"
                            "! 1900         $0.00               $0.00               $0.00\n"
                            "!\n"
                            "!\n"
                            "! Support by Funding Source\n"
                            "!\n"
                            "! A total of 0 directors, officers or trustees\n"
                            "!    who donated $0.00 over all years\n"
                            "!    -- of all donations\n"
                            "!\n"
                            "!\n"
                            "!\n"
                            "! INFO: No Warnings.\n"
                            "! INFO: No errors.\n");
}

// Window with no amount at all: a final year after the last donation.
TEST_F(AnalysisTest, EmptyWindowPrintsZeroLinesAndFailsTheTests) {
    // The final year 2020 makes the window 2016–2020, while the only amount is from 2010, outside
    // it.
    settings.finalYear = 2020;
    give("Ann", 2010, 100000);
    std::string report = analyze();
    SCOPED_TRACE(report);
    EXPECT_TRUE(hasLine(report, "!       2016\n!            Part II line 4 column a        $0.00"));
    EXPECT_EQ(report.find("Part II line 7 column"), std::string::npos);
    EXPECT_TRUE(hasLine(report, "!       2016\n!           Part III line  1 column a       $0.00"));
    // A total support of zero gives "--" instead of a percentage, and the support tests fail
    // rather than pass on nothing.
    EXPECT_TRUE(hasLine(report, "!       Part II line 14                  -- (public support percentage)"));
    EXPECT_TRUE(hasLine(report, "!       Part II line 17a (10% support) FAILED (do not check the box)"));
    EXPECT_TRUE(hasLine(report, "!       Part III line  1 column f        $0.00 (Gifts, Grants etc.)\n"
                                "!       Part III line  8 column f        $0.00 (public support)\n"
                                "!       Part III line 15 column f           -- (public support percentage)\n"
                                "!       Part III line 19a support       FAILED (do not check the box)"));
    EXPECT_EQ(report.find("first 5 years"), std::string::npos); // 11 years old
}

// Every kind lands in its lines; a net refund of other income is left out of
// column (f) but still lowers line 13.
TEST_F(AnalysisTest, EveryKindOfIncomeLandsInItsLines) {
    settings.finalYear = 2020;
    struct Bound {
        const char* name;
        FundingSource_t kind;
        long cents;
    } amounts[] = {
        {"Ann", SourceDonor, 100000},          {"Tax Board", SourceTax, 20000},
        {"Parks", SourceFreeUse, 30000},       {"Bank", SourceInvestment, 40000},
        {"Shop", SourceUnrelatedBusiness, 50000}, {"Misc", SourceOtherIncome, -6000},
        {"Cafe", SourceNotUnrelated, 70000},   {"Tickets", SourceAdmissions, 80000},
        {"Old Co", SourceOldBusiness, 90000},
    };
    for (const Bound& b : amounts) {
        if (b.kind != SourceDonor) bind(b.name, b.kind);
        give(b.name, 2020, b.cents);
    }
    std::string report = analyze();
    SCOPED_TRACE(report);
    EXPECT_NE(report.find("!       2020\n"
                          "!            Part II line 1 column e     $1000.00\n"
                          "!            Part II line 2 column e      $200.00\n"
                          "!            Part II line 3 column e      $300.00\n"
                          "!            Part II line 4 column e     $1500.00\n"
                          "!            Part II line 7 column e     $1500.00 (from line 4)\n"
                          "!       2019\n"),
              std::string::npos);
    EXPECT_NE(report.find("!            Part II line 8 column e      $400.00\n"
                          "!            Part II line 9 column e      $500.00\n"
                          "!            Part II line 10 column e      -$60.00\n"
                          "!\n"),
              std::string::npos);
    EXPECT_NE(report.find("!            Part II line  8 column f      $400.00\n"
                          "!            Part II line  9 column f      $500.00\n"
                          "!            Part II line 10 column f      -$60.00\n"
                          "!       Part II line 11 column f     $2340.00 (total support)\n"),
              std::string::npos);
    EXPECT_NE(report.find("!           Part III line  1 column e    $1000.00\n"
                          "!           Part III line  2 column e     $800.00\n"
                          "!           Part III line  3 column e     $700.00\n"
                          "!           Part III line  4 column e     $200.00\n"
                          "!           Part III line  5 column e     $300.00\n"
                          "!           Part III line  6 column e    $3000.00\n"
                          "!           Part III line  9 column e    $3000.00 (copy of line 6)\n"
                          "!           Part III line 10a column e     $400.00\n"
                          "!           Part III line 10b column e     $500.00\n"
                          "!           Part III line 10c column e     $900.00\n"
                          "!           Part III line 11 column e     $900.00\n"
                          "!           Part III line 12 column e     -$60.00\n"
                          "!           Part III line 13 column e    $4740.00\n"
                          "!       2019\n"),
              std::string::npos);
    EXPECT_NE(report.find("!       Part III line 10c column f      $900.00 (sum 10a + 10b)\n"
                          "!       Part III line  11 column f      $900.00\n"
                          "!       Part III line 13 column f     $4740.00 (total support)\n"),
              std::string::npos);
}

// Unusual grants are on no line of either Part and under no limit, but in
// every listing of money received.
TEST_F(AnalysisTest, UnusualGrantsAreOnNoLineButInTheListings) {
    messagesSetVerbosity(VerbosityTesting);
    settings.finalYear = 2020;
    bind("Windfall Trust", SourceUnusual);
    give("Ann", 2020, 100000);
    give("Windfall Trust", 2020, 900000);
    std::string report = analyze();
    SCOPED_TRACE(report);
    EXPECT_TRUE(hasLine(report, "!       Part II line  1 column f     $1000.00"));
    EXPECT_TRUE(hasLine(report, "!       Part II line 11 column f     $1000.00 (total support)"));
    // Ann alone: 100,000 over 2% of 100,000; the trust's 900,000 are not limited.
    EXPECT_TRUE(hasLine(report, "!       Part II line  5 column f      $980.00 (exceeds 2 percent)"));
    EXPECT_TRUE(hasLine(report, "!       Part III line 13 column f     $1000.00 (total support)"));
    // The listings count all $10,000 received: Ann's $1,000 and the trust's $9,000, the 90.0% from
    // UNUSUAL. The trust is Donor[0] because its binding created its name before Ann's amount did.
    EXPECT_TRUE(hasLine(report, "!   2020    100.0%   $10000.00   $10000.00  early year below $50K"));
    EXPECT_TRUE(hasLine(report, "! 2020     $10000.00           $10000.00           $10000.00"));
    EXPECT_TRUE(hasLine(report, "!    90.0% $9000.00 from source UNUSUAL"));
    EXPECT_TRUE(hasLine(report, "! Donor[0] Windfall Trust contributed $9000.00 over the 5 year period"));
}

// The table of years runs from 1900 to 2155. A final year below 1905 is refused as too early, and
// one past 2155 as too large. Only the years that are too large also refuse the contribution
// summary.
TEST_F(AnalysisTest, FinalYearsAtAndBeyondTheEndsOfTheTable) {
    struct Case {
        long finalYear;
        const char* calculationError; // null: the window is computed
        bool summaryRefused;
    } cases[] = {
        {1904, "? ERROR in calculations: Donations must start in a year after 1905\n    Can not print 990 information\n",
         false},
        {1905, nullptr, false},
        {2155, nullptr, false},
        {2156, "? ERROR in calculations: 2156 is too large for table of years\n    Can not print 990 information\n",
         true},
        {99999, "? ERROR in calculations: 99999 is too large for table of years\n    Can not print 990 information\n",
         true},
        {0, "? ERROR in calculations: Donations must start in a year after 1905\n    Can not print 990 information\n",
         false},
        {-5, "? ERROR in calculations: Donations must start in a year after 1905\n    Can not print 990 information\n",
         false},
        {LONG_MIN, "? ERROR in calculations: Donations must start in a year after 1905\n", false},
        {LONG_MAX, "is too large for table of years\n    Can not print 990 information\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finalYear);
        // The highest level is used, so the "Oldest year used" line is written whenever the window
        // is computed.
        freshCase(VerbosityDebugging, c.finalYear);
        // The amounts of 1901, 1905 and 2155 sit at the first years of the table and at its last
        // year.
        give("Ann", 1901, 100000);
        give("Bob", 1905, 200000);
        give("Cy", 2155, 300000);
        std::string report = analyze();
        SCOPED_TRACE(report);
        // For LONG_MIN the expected text stops after the first line, and for LONG_MAX it leaves
        // out the year, so only those parts are checked for them.
        if (c.calculationError) {
            EXPECT_NE(report.find(c.calculationError), std::string::npos);
            EXPECT_EQ(report.find("Oldest year used"), std::string::npos);
        } else {
            EXPECT_EQ(report.find("ERROR"), std::string::npos);
            // The window's oldest year is the final year minus 4: 1901 for 1905, and 2151 for
            // 2155.
            EXPECT_TRUE(hasLine(report, "!   Oldest year used of the 5 year period " + std::to_string(c.finalYear - 4)));
        }
        std::string summary = between(report, "! CONTRIBUTION SUMMARY", "! Support by Funding Source");
        // A final year past the table writes only the summary's heading and the same error;
        // nothing is checked here for a year that is too low.
        if (c.summaryRefused) {
            EXPECT_EQ(summary, "! CONTRIBUTION SUMMARY\n!\n"
                               "! Year     this year        last 5 years          Sum of only the form 990 years\n"
                               "? ERROR: " + std::to_string(c.finalYear) + " is too large for table of years\n!\n");
        }
        // The report goes on to its closing counts in every case.
        EXPECT_TRUE(hasLine(report, "! Support by Funding Source"));
        // The closing counts report an error exactly when the calculation failed.
        EXPECT_NE(report.find(c.calculationError ? " Error" : "No errors."), std::string::npos);
    }
}

// Cy's amount of 1900 is in the running total of the summary, but in no sum
// of "last 5 years": the year 1900 never counts there.
TEST_F(AnalysisTest, FinalYear1905UsesTheFirstYearsOfTheTable) {
    settings.finalYear = 1905;
    give("Cy", 1900, 50000);
    give("Ann", 1901, 100000);
    give("Bob", 1905, 200000);
    std::string report = analyze();
    SCOPED_TRACE(report);
    EXPECT_TRUE(hasLine(report, "!       1901\n!            Part II line 1 column a     $1000.00"));
    EXPECT_TRUE(hasLine(report, "!       Part II line  1 column f     $3000.00"));
    // The rows run from 1905 down to 1901; 1900 has no row.
    EXPECT_EQ(between(report, "! Year     this year", "!\n"),
              "! Year     this year        last 5 years          Sum of only the form 990 years\n"
              "! 1905      $2000.00            $3000.00            $3500.00\n"
              "! 1904         $0.00            $1000.00               $0.00\n"
              "! 1903         $0.00            $1000.00               $0.00\n"
              "! 1902         $0.00            $1000.00               $0.00\n"
              "! 1901      $1000.00            $1000.00            $1500.00\n");
}

// What each message level adds to the report.
TEST_F(AnalysisTest, ReportAtEachMessageLevel) {
    // The total is $100,000, so Ann's $3,000 is 3.0%. Olive's $500 is 1.0% of 2019's $50,000, and
    // Fay's $200 is 0.4% of 2020's $50,000. Ann is Donor[0] because her amount comes before any
    // binding; Olive and Fay follow.
    struct Marker {
        const char* text;
        int fromLevel;
    } markers[] = {
        {"! Donations by year\n", 0},
        {"! FORM 990 INFORMATION Part II 509(a)(1)\n", 0},
        {"! CONTRIBUTION SUMMARY\n", 0},
        {"! A total of 1 directors, officers or trustees\n", 0},
        {"!   TWO PERCENT LIMIT calculation \n", 1},
        {"! DONORS\n", 1},
        {"!   Donor[1] Olive donated $500.00 which was 0.5% of total donations type of source OFFICER\n", 1},
        {"! Directors, Officers or Trustees\n!    Olive is a OFFICER and gave or provided 0.5% $500.00 over all years\n", 1},
        {"! Excluded givers: OFFICERS, DIRECTORS, TRUSTEES and FAMILY\n"
         "!    Donor[1] 'Olive' type OFFICER gave a total of 0.5%      $500.00\n"
         "!      2019     1.0%      $500.00\n"
         "!    Donor[2] 'Fay' type FAMILY gave a total of 0.2%      $200.00\n"
         "!      2020     0.4%      $200.00\n"
         "!  All officers gave: $700.00\n",
         2},
        {"!   Donor[0] Ann donated $3000.00 which was 3.0% of total donations\n!     2020     6.0%     $3000.00\n", 2},
        {"!         Donor[0] Ann has total donations $3000.00\n", 2},
        {"! Donor[0] Ann contributed $3000.00 over the 5 year period\n", 3},
        {"!   First year of donations 2019\n", 3},
        {"!   Oldest year used of the 5 year period 2016\n! \n", 3},
        {"! First year of any donations 2019\n", 4},
    };
    for (int level = VerbosityForm; level <= VerbosityDebugging; ++level) {
        SCOPED_TRACE(level);
        freshCase(level, -1);
        give("Ann", 2020, 300000);
        bind("Olive", SourceOfficer);
        bind("Fay", SourceFamily);
        bind("City", SourceGovernment);
        give("Olive", 2019, 50000);
        give("Fay", 2020, 20000);
        give("City", 2019, 4950000);
        give("City", 2020, 4680000);
        std::string report = analyze();
        // Each marker must be present exactly from its level upward and absent below it.
        for (const Marker& m : markers)
            EXPECT_EQ(report.find(m.text) != std::string::npos, level >= m.fromLevel) << m.text << "\n" << report;
        // Level 1 lists only the names bound to a kind.
        EXPECT_EQ(report.find("Donor[0] Ann donated") != std::string::npos, level >= VerbosityAllData);
    }
}

TEST_F(AnalysisTest, SourcesAndOfficersListing) {
    // Dee's amount in 2160 counts in Dee's total only, so the shares are of $4,000, the sum of the
    // table years. Dee's $2,000 is 50.0% and the bank's $1,000 is 25.0%, so the shares add to
    // 125%. The officers' figure is Dee's $1,000 of 2020. Fay is family, so she is not in the
    // directors' list.
    messagesSetVerbosity(VerbosityExplaination);
    bind("Bank", SourceInvestment);
    bind("Dee", SourceDirector);
    bind("Fay", SourceFamily);
    give("Bank", 2020, 100000);
    give("Dee", 2020, 100000);
    give("Fay", 2020, 200000);
    processFundingAmount("Dee", midYear(2160), 100000, 1, -1); // rejected year: total only
    std::string report = analyze();
    EXPECT_EQ(between(report, "! Support by Funding Source", "! INFO"),
              "! Support by Funding Source\n"
              "!    50.0% $2000.00 from source DIRECTOR\n"
              "!    50.0% $2000.00 from source FAMILY\n"
              "!    25.0% $1000.00 from source INVESTMENT\n"
              "!\n"
              "! Directors, Officers or Trustees\n"
              "!    Dee is a DIRECTOR and gave or provided 50.0% $2000.00 over all years\n"
              "! A total of 1 directors, officers or trustees\n"
              "!    who donated $1000.00 over all years\n"
              "!    25.0% of all donations\n"
              "!\n"
              "!\n"
              "!\n")
        << report;
}

// A spelling joined into a director's name is that director: one director,
// listed once under the name, with the spelling's amounts.
TEST_F(AnalysisTest, OfficersListingTakesASpellingAsItsName) {
    messagesSetVerbosity(VerbosityExplaination);
    // The lines are tab-separated, as in a donation list: two bindings, an amount under each
    // spelling, then the SAME AS join. Bo's $60 makes the total $100, so the joined director's $10
    // + $30 = $40 is 40.0%.
    for (const char* line : {"Dee Lane\tDIRECTOR", "Lane, Dee\tDIRECTOR", "Dee Lane\t1/1/2020\t10",
                             "Lane, Dee\t1/1/2020\t30", "Lane, Dee\tSAME AS\tDee Lane", "Bo\t1/1/2020\t60"})
        processLine(line, 1, -1);
    std::string report = analyze();
    EXPECT_EQ(between(report, "! Directors, Officers or Trustees", "!    who donated"),
              "! Directors, Officers or Trustees\n"
              "!    Dee Lane is a DIRECTOR and gave or provided 40.0% $40.00 over all years\n"
              "! A total of 1 directors, officers or trustees\n")
        << report;
}

// The excluded givers are the names of a disqualified kind whose total is
// not zero: refunds alone (below zero) are listed, amounts that cancel out
// are not, and a donor never is.
TEST_F(AnalysisTest, ExcludedGiversAreDisqualifiedNamesWithATotal) {
    // A name is listed when its disqualified total is not zero. Olive's $500, Dee's −$100 and
    // Fay's $200 are listed; Tess's $100 and −$100 cancel out. All officers gave 500 − 100 + 200 =
    // $600.
    messagesSetVerbosity(VerbosityAllData);
    struct Name {
        const char* name;
        FundingSource_t kind;
        std::vector<std::pair<int, long>> amounts; // year, cents
        bool listed;
    } names[] = {
        {"Ann", SourceDonor, {{2020, 1000000}}, false},
        {"Olive", SourceOfficer, {{2020, 50000}}, true},
        {"Dee", SourceDirector, {{2020, -10000}}, true},
        {"Tess", SourceTrustee, {{2019, 10000}, {2020, -10000}}, false},
        {"Fay", SourceFamily, {{2020, 20000}}, true},
    };
    for (const Name& n : names) {
        bind(n.name, n.kind);
        for (const auto& amount : n.amounts) give(n.name, amount.first, amount.second);
    }
    std::string report = analyze();
    std::string listing = between(report, "! Excluded givers", "!  All officers gave:");
    // The names are bound in array order, so entry i is Donor[i].
    for (int i = 0; i < static_cast<int>(sizeof names / sizeof names[0]); ++i) {
        std::string head = "!    Donor[" + std::to_string(i) + "] '" + names[i].name + "' type " +
                           fundingSourceName(names[i].kind) + " gave a total of ";
        EXPECT_EQ(listing.find(head) != std::string::npos, names[i].listed) << head << "\n" << listing;
    }
    EXPECT_TRUE(hasLine(report, "!  All officers gave: $600.00")) << report;
}

// Names past the first 512 of the table count in every figure and listing:
// each of n names gives $1.00 in 2020, name 550 $10,000.00 more in 2019 and
// the last name, bound as an officer after its first amount, $500.00 more
// in 2019.
TEST_F(AnalysisTest, EveryNameCountsHoweverManyThereAre) {
    // With 600 names the total is $11,100.00 and the threshold $222.00. Name 550's $10,001.00 is
    // $9,779.00 over it and the officer's $501.00 is $279.00 over. With 100,000 names the
    // threshold is $2,210.00, and the officer is not over.
    for (int names : {600, 100000}) {
        SCOPED_TRACE(names);
        freshCase(VerbosityExplaination, 2020);
        std::string officer = "Name " + std::to_string(names - 1);
        for (int i = 0; i < names; ++i) give(("Name " + std::to_string(i)).c_str(), 2020, 100);
        bind(officer.c_str(), SourceOfficer);
        // Written in capitals, yet the donor count below stays at names, so this amount adds to
        // Name 550 rather than making a new name.
        give("NAME 550", 2019, 1000000);
        give(officer.c_str(), 2019, 50000);
        std::string report = analyze();
        ASSERT_EQ(numberOfDonors, static_cast<unsigned>(names));

        // $1.00 from each name, plus $10,000.00 and $500.00 in 2019.
        long total = names * 100L + 1050000;
        long threshold = total / 50;
        // Name 550's $10,001.00 is always over the threshold; the officer's $501.00 only sometimes
        // is, so that part is added only when positive.
        long line5 = (1000100 - threshold) + (50100 > threshold ? 50100 - threshold : 0);
        std::string money = moneyToString(total, 12);
        EXPECT_TRUE(hasLine(report, "!            Part II line 1 column e" + std::string(" ") +
                                        moneyToString(names * 100L, 12)));
        // Column d is 2019: Name 550's $10,000 and the officer's $500.
        EXPECT_TRUE(hasLine(report, "!            Part II line 1 column d    $10500.00"));
        EXPECT_TRUE(hasLine(report, "!           Part III line 7a column d     $500.00"));
        std::string columnF = "!       Part II line  1 column f " + money + "\n";
        columnF += "!       Part II line  4 column f " + money + "\n";
        columnF +=
            "!       Part II line  5 column f " + std::string(moneyToString(line5, 12)) + " (exceeds 2 percent)\n";
        columnF +=
            "!       Part II line  6 column f " + std::string(moneyToString(total - line5, 12)) + " (public support)\n";
        columnF += "!       Part II line  7 column f " + money + " (from line 4)\n";
        columnF += "!       Part II line 11 column f " + money + " (total support)\n";
        EXPECT_NE(report.find(columnF), std::string::npos) << columnF;
        EXPECT_TRUE(hasLine(report, "! Total of all years " + std::string(moneyToString(total, 0))));
        std::string share = percentToString(50100, total, 0);
        EXPECT_TRUE(hasLine(report, "!   Donor[" + std::to_string(names - 1) + "] " + officer +
                                        " donated $501.00 which was " + share +
                                        " of total donations type of source OFFICER"));
        EXPECT_TRUE(hasLine(report, "!    " + officer + " is a OFFICER and gave or provided " + share +
                                        " $501.00 over all years"));
        EXPECT_TRUE(hasLine(report, "! A total of 1 directors, officers or trustees"));
        EXPECT_TRUE(hasLine(report, "! INFO: No errors."));
    }
}

// The fiscal start is read at analysis: set after the lists were read, it
// moves every amount to its tax year in every section, and set back it gives
// the first report again.  With a start in July, 30 June belongs to the tax
// year before and 1 July to its own calendar year.
TEST_F(AnalysisTest, FiscalStartSetAfterReadingMovesEveryAmount) {
    // The two names give $100 and $200 on each side of 1 July 2020, and $1,000 and $2,000 on each
    // side of 1 July 2021. In calendar years that is $300 and $3,000. With a July start it is $100
    // in 2019, $1,200 in 2020 and $2,000 in 2021, out of $3,300.
    messagesSetVerbosity(VerbosityAllData);
    bind("Olive", SourceOfficer);
    giveOn("Ann", 2020, 6, 30, 10000);
    giveOn("Ann", 2020, 7, 1, 20000);
    giveOn("Olive", 2021, 6, 30, 100000);
    giveOn("Olive", 2021, 7, 1, 200000);
    std::string calendar = analyze();
    ASSERT_TRUE(settingsSetFiscalStart(7));
    // analyze returns the whole test's report, so the earlier report is cut off by its length.
    std::string fiscal = analyze().substr(calendar.size());
    ASSERT_TRUE(settingsSetFiscalStart(1));
    std::string again = analyze().substr(calendar.size() + fiscal.size());

    const std::string lastHeading = "!            !         !           !\n";
    struct ByYear {
        const std::string& report;
        const char* rows; // of the donations by year
    } byYear[] = {
        {calendar, "!   2020      9.0%     $300.00    $3300.00  early year below $50K\n"
                   "!   2021     90.9%    $3000.00    $3300.00  early year below $50K\n"},
        {fiscal, "!   2019      3.0%     $100.00    $3300.00  early year below $50K\n"
                 "!   2020     36.3%    $1200.00    $3300.00  early year below $50K\n"
                 "!   2021     60.6%    $2000.00    $3300.00  early year below $50K\n"},
    };
    // The percentages are truncated: 100 / 3,300 is 3.03%, shown as 3.0%, and 1,200 / 3,300 is
    // 36.36%, shown as 36.3%.
    for (const ByYear& b : byYear) EXPECT_EQ(between(b.report, lastHeading, "!\n"), lastHeading + b.rows) << b.report;
    EXPECT_TRUE(hasLine(fiscal, "! Form 990 report is for year 2021")) << fiscal;
    EXPECT_TRUE(hasLine(fiscal, "!       2021\n!            Part II line 1 column e     $2000.00")) << fiscal;
    EXPECT_TRUE(hasLine(fiscal, "!       2020\n!            Part II line 1 column d     $1200.00")) << fiscal;
    EXPECT_TRUE(hasLine(fiscal, "!           Part III line 7a column d    $1000.00")) << fiscal;
    EXPECT_EQ(between(fiscal, "!    Donor[0] 'Olive'", "!  All officers"),
              "!    Donor[0] 'Olive' type OFFICER gave a total of 90.9%     $3000.00\n"
              "!      2020    83.3%     $1000.00\n"
              "!      2021   100.0%     $2000.00\n")
        << fiscal;
    // Ann's 1 July 2020 amount of $200 is 16.6% of the $1,200 of the tax year 2020.
    EXPECT_EQ(between(fiscal, "!   Donor[1] Ann", "!\n"),
              "!   Donor[1] Ann donated $300.00 which was 9.0% of total donations\n"
              "!     2019   100.0%      $100.00\n"
              "!     2020    16.6%      $200.00\n")
        << fiscal;
    EXPECT_EQ(between(fiscal, "! CONTRIBUTION SUMMARY", "! Support"),
              "! CONTRIBUTION SUMMARY\n"
              "!\n"
              "! Year     this year        last 5 years          Sum of only the form 990 years\n"
              "! 2021      $2000.00            $3300.00            $3300.00\n"
              "! 2020      $1200.00            $1300.00            $1300.00\n"
              "! 2019       $100.00             $100.00             $100.00\n"
              "! 2018         $0.00               $0.00               $0.00\n"
              "! 2017         $0.00               $0.00               $0.00\n"
              "!\n"
              "!\n")
        << fiscal;
    // Up to the closing counts, which add up over the run, setting January again gives back the
    // calendar report.
    EXPECT_EQ(again.substr(0, again.find("! INFO")), calendar.substr(0, calendar.find("! INFO")));
}

// With a start after January the first months of 1900 fall in the tax year
// 1899, before the table of years: they count where an amount of a refused
// year counts, in the name's total and the listings of totals, and each
// analysis says so.  With calendar years nothing is left out.
TEST_F(AnalysisTest, AmountsBeforeTheFirstTaxYearCountInTheTotalOnly) {
    // With a July start, the 15 January 1900 amount falls in 1899. The 1900 row then holds only
    // $20, and Ann's $30 total is 150.0% of it.
    struct Case {
        int start;
        const char* years;   // the "Donations by year" rows
        std::string share;   // of the $30.00 total in all years' donations
        const char* message; // null: none
    } cases[] = {
        {1, "!   1900    100.0%      $30.00      $30.00  early year below $50K\n", "100.0%", nullptr},
        {7, "!   1900    100.0%      $20.00      $20.00  early year below $50K\n", "150.0%",
         "? ERROR: Amounts of $10.00 for donor Ann fall in the tax year 1899, before the table of years: counted in "
         "the total only\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        // 1905 is the earliest final year the analysis accepts.
        freshCase(VerbosityAllData, 1905);
        giveOn("Ann", 1900, 1, 15, 1000);
        giveOn("Ann", 1900, 7, 1, 2000);
        ASSERT_TRUE(settingsSetFiscalStart(c.start));
        std::string report = analyze();
        SCOPED_TRACE(report);
        EXPECT_EQ(between(report, "!   1900", "!\n"), c.years);
        if (c.message) {
            EXPECT_NE(report.find(c.message), std::string::npos);
            EXPECT_TRUE(hasLine(report, "! INFO: 1 Error reading and reporting on donation list(s)."));
        } else {
            EXPECT_TRUE(hasLine(report, "! INFO: No errors."));
        }
        EXPECT_TRUE(hasLine(report, "!   Donor[0] Ann donated $30.00 which was " + c.share + " of total donations"));
        EXPECT_TRUE(hasLine(report, "!    " + c.share + " $30.00 from source DONOR"));
    }
}

// The report of a second analysis in one run, as after reading one more
// list in the window and calculating again, is the one a fresh run gives.
TEST_F(AnalysisTest, RepeatedAnalysisGivesTheSameReport) {
    // Every year from 2014 to 2020 gets $3,000 from Ann, $1,000 from the officer and $7,000 from
    // admissions, so both parts and the limits have something to compute.
    for (long chosenYear : {-1L, 2020L}) {
        SCOPED_TRACE(chosenYear);
        freshCase(VerbosityTesting, chosenYear);
        bind("Olive", SourceOfficer);
        bind("Tickets", SourceAdmissions);
        for (int year = 2014; year <= 2020; ++year) {
            give("Ann", year, 300000);
            give("Olive", year, 100000);
            give("Tickets", year, 700000);
        }
        std::string first = analyze();
        // The second report is what the second analysis added after the first one.
        std::string second = analyze().substr(first.size());
        EXPECT_FALSE(scheduleA(first).empty());
        EXPECT_EQ(scheduleA(second), scheduleA(first));
        // Everything before the closing counts is the same, and the counts
        // cover both analyses.
        EXPECT_EQ(second.substr(0, second.find("! INFO")), first.substr(0, first.find("! INFO")));
        if (chosenYear == -1) {
            EXPECT_TRUE(hasLine(second, "! Using the most recent year 2020 for form 990"));
        }
        // The second report's counts cover both analyses, so it names 2 informational messages.
        EXPECT_TRUE(hasLine(second, "! INFO: 2 Informational messages reading and reporting on donation list(s)."))
            << second;
    }
}

// A defaulted final year is taken per analysis: data of 2021 moves it from 2019 to 2021, while
// settings.finalYear stays -1. A chosen 2020 holds even after data of 2022 arrives.
TEST_F(AnalysisTest, DefaultedFinalYearFollowsNewDataWhileAChosenOneStays) {
    give("Ann", 2019, 100000);
    analyze();
    EXPECT_EQ(last.finalYear, 2019);
    give("Ann", 2021, 100000);
    std::string second = analyze();
    EXPECT_TRUE(hasLine(second, "! Using the most recent year 2021 for form 990")) << second;
    EXPECT_EQ(last.finalYear, 2021);
    EXPECT_EQ(settings.finalYear, -1) << "the analysis takes the year, the setting stays";

    settings.finalYear = 2020;
    give("Ann", 2022, 100000);
    std::string third = analyze();
    EXPECT_EQ(last.finalYear, 2020);
    // Only the third analysis's own text, cut after the second report's length.
    std::string thirdOnly = third.substr(second.size());
    EXPECT_EQ(thirdOnly.find("Using the most recent year"), std::string::npos) << thirdOnly;
    EXPECT_TRUE(hasLine(thirdOnly, "! Form 990 report is for year 2020")) << thirdOnly;
}

// The year an analysis will take is known before it runs, and is the year
// it then reports: the chosen one, or the latest whose amounts do not sum to
// zero (a refund that cancels a year's gifts leaves that year out).
TEST_F(AnalysisTest, FinalYearOfTheNextAnalysisIsKnownBeforeIt) {
    // Covered cases: no data and no choice gives -1; 2021 is taken over 2019; a 2021 cancelled to
    // zero falls back to 2019; a refund alone keeps 2021; a chosen 2020 holds against 2023; and a
    // chosen 2156 is returned even though the table refuses it.
    struct Gift {
        int year;
        long cents;
    };
    struct Case {
        long chosen;
        std::vector<Gift> gifts;
        long expected;
    } cases[] = {
        {-1, {}, -1},
        {-1, {{2019, 100}, {2021, 100}}, 2021},
        {-1, {{2019, 100}, {2021, 100}, {2021, -100}}, 2019},
        {-1, {{2019, 100}, {2021, -100}}, 2021}, // refunds alone do not sum to zero
        {2020, {{2019, 100}, {2023, 100}}, 2020},
        {2156, {}, 2156},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        freshCase(VerbosityForm, c.chosen);
        for (const Gift& gift : c.gifts) give("Ann", gift.year, gift.cents);
        // The prediction is checked before the analysis, then the report must name the same year.
        EXPECT_EQ(classicFinalYear(settings.finalYear), c.expected);
        std::string report = analyze();
        if (c.expected != -1) {
            EXPECT_TRUE(hasLine(report, "! Form 990 report is for year " + std::to_string(c.expected))) << report;
        }
        // After an analysis that defaulted it, new data moves it again.
        give("Ann", 2024, 100);
        EXPECT_EQ(classicFinalYear(settings.finalYear), c.chosen == -1 ? 2024 : c.chosen);
    }
}

// An impossible year such as 1890 is kept as it was given; only the analysis refuses it.
TEST_F(AnalysisTest, FinalYearIsStoredUnchanged) {
    EXPECT_EQ(settings.finalYear, -1);
    settings.finalYear = 1890;
    EXPECT_EQ(settings.finalYear, 1890);
    give("Ann", 2020, 100);
    std::string report = analyze();
    EXPECT_NE(report.find("Donations must start in a year after 1905"), std::string::npos) << report;
    EXPECT_EQ(settings.finalYear, 1890);
}

TEST_F(AnalysisTest, ClosingCountsWithSingularAndPlural) {
    struct Case {
        int infos, warnings, errors;
        const char* closing;
    } cases[] = {
        {0, 0, 0, "! INFO: No Warnings.\n! INFO: No errors.\n"},
        {1, 1, 1,
         "! INFO: 1 Informational message reading and reporting on donation list(s).\n"
         "! INFO: 1 Warning reading and reporting on donation list(s).\n"
         "! INFO: 1 Error reading and reporting on donation list(s).\n"},
        {2, 3, 0,
         "! INFO: 2 Informational messages reading and reporting on donation list(s).\n"
         "! INFO: 3 Warnings reading and reporting on donation list(s).\n"
         "! INFO: No errors.\n"},
    };
    for (const Case& c : cases) {
        freshCase(VerbosityForm, -1);
        // The comma operator starts each message and ends it at once, so every count rises by one
        // empty message.
        for (int i = 0; i < c.infos; ++i) messagesStartInfo(0, -1), messagesEOL();
        for (int i = 0; i < c.warnings; ++i) messagesStartWarning(0, -1), messagesEOL();
        for (int i = 0; i < c.errors; ++i) messagesStartError(0, -1), messagesEOL();
        std::string report = analyze();
        // The offset of 4 skips the two "!\n" lines, so the comparison starts at the first "!
        // INFO" line.
        EXPECT_EQ(report.substr(report.find("!\n!\n! INFO") + 4), c.closing) << report;
    }
}

TEST_F(AnalysisTest, ReportFileOpensWithTheBannerAndClosesTheOneBefore) {
    std::string dir = ::testing::TempDir();
    std::string first = dir + "/analysis_first_report.txt";
    std::string second = dir + "/analysis_second_report.txt";
    // versionInfoCalls counts the banners written, one at each opening of a report file.
    ASSERT_TRUE(reportFileOpen(first.c_str()));
    EXPECT_EQ(testHooks.versionInfoCalls, 1);
    ASSERT_TRUE(reportFileOpen(second.c_str()));
    EXPECT_EQ(testHooks.versionInfoCalls, 2);
    give("Ann", 2020, 100);
    stdoutOf([] { analysisRun(settings); });
    reportFileClose();

    // Reads the whole file; a file that cannot be opened gives an empty string.
    auto contents = [](const std::string& path) {
        std::string text;
        FILE* pFile = std::fopen(path.c_str(), "r");
        if (!pFile) return text;
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pFile)) > 0) text.append(buffer, got);
        std::fclose(pFile);
        return text;
    };
    // The first file holds only its banner: opening the second closed it before the analysis ran.
    EXPECT_EQ(contents(first), "! QUINDLE test banner\n");
    std::string report = contents(second);
    EXPECT_EQ(report.rfind("! QUINDLE test banner\n!\n!\n! Using the most recent year 2020 for form 990\n", 0), 0u)
        << report;
    EXPECT_NE(report.find("! INFO: No errors.\n"), std::string::npos);
    // Closed: nothing more reaches it, and the fixture's file got nothing.
    stdoutOf([] {
        // A message written after reportFileClose must reach neither the closed file nor the
        // fixture's capture.
        messagesStartComment();
        messagesContinuationText("after closing");
        messagesEOL();
    });
    EXPECT_EQ(contents(second), report);
    EXPECT_EQ(reportText(), "");
    std::remove(first.c_str());
    std::remove(second.c_str());
}

TEST_F(AnalysisTest, ReportFileThatCannotBeOpened) {
    std::string path = ::testing::TempDir() + "/no_such_dir_for_analysis/report.txt";
    // The folder does not exist, so the open fails and no banner is written.
    EXPECT_FALSE(reportFileOpen(path.c_str()));
    EXPECT_EQ(testHooks.versionInfoCalls, 0);
    // The channel has no report file: report text goes to standard output.
    std::string out = stdoutOf([] { analysisRun(settings); });
    EXPECT_NE(out.find("! FORM 990 INFORMATION Part II 509(a)(1)\n"), std::string::npos) << out;
    // Nothing reaches the fixture's capture either: the whole report went to standard output.
    EXPECT_EQ(reportText(), "");
}

} // namespace
