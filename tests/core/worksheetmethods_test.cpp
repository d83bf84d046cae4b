// The worksheet read from the table once (sorted totals with running sums,
// the substantial-contributor years of every name) against the
// straightforward computation that walks every name again for every figure,
// on random tables small and large, with related groups and without: every
// cell, every exact sum, every list of the statements, every trend point and
// both Parts' headroom must be the same, to the cent; and each headroom must
// hold at its edge when the straightforward computation decides the box.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "donortable.h"
#include "persons.h"
#include "table_support.h"
#include "worksheet.h"
#include "worksheet_internal.h"
#include "worksheet_support.h"

namespace {

// What a random table holds and which worksheet is asked of it.
struct Draw {
    long names; // "Name 0" to "Name names - 1"
    long finalYear;
    long firstYear; // -1: not given
    WorksheetUnit_t unit;
    std::vector<long> gifts; // hypothetical gifts tried besides none
};

class MethodsTest : public WorksheetTest {
protected:
    // A fresh table of names of random kinds with random amounts over a
    // stretch of years; small tables a handful of names, large ones hundreds.
    Draw fillRandom(std::mt19937_64& random, bool large) {
        freshCase();
        auto pick = [&random](long low, long high) {
            return std::uniform_int_distribution<long>(low, high)(random);
        };
        // Mostly recent years; now and then the first or last years of the
        // table, where the windows reach its edges.
        long from = 2012, to = 2026;
        switch (pick(0, 9)) {
        case 0: from = 1900, to = 1914; break;
        case 1: from = 2146, to = 2155; break;
        default: break;
        }
        // Amounts spread from a cent to some hundred million dollars.
        auto spread = [&random](double most) {
            return static_cast<long>(std::exp(std::uniform_real_distribution<double>(0, most)(random)));
        };
        // Now and then round amounts only, whose sums meet the limits
        // exactly: a name's gifts 2% of the base or of line 11(f) to the cent.
        bool round = pick(0, 3) == 0;
        const long roundAmounts[] = {500000, 1000000, 2000000, 5000000, 10000000, 25000000, 50000000, -1000000};
        long names = large ? pick(100, 400) : pick(1, 12);
        for (long n = 0; n < names; ++n) {
            std::string name = "Name " + std::to_string(n);
            // Private donors most of all: they are limited and become
            // substantial contributors.
            long kind = pick(0, 2 * SourceCount - 1);
            bind(name.c_str(), kind >= SourceCount ? SourceDonor : static_cast<FundingSource_t>(kind));
            long amounts = pick(1, large ? 5 : 8);
            for (long a = 0; a < amounts; ++a) {
                long cents;
                switch (round ? -1 : pick(0, 9)) {
                case -1: cents = roundAmounts[pick(0, 7)]; break;
                case 0: cents = 500000 + pick(-2, 2); break; // about the $5,000 floors
                case 1: cents = -spread(18); break;          // a refund
                case 2: cents = pick(1, 100); break;
                default: cents = spread(20);
                }
                give(name.c_str(), static_cast<int>(pick(from, to)), cents);
            }
        }
        Draw draw;
        draw.names = names;
        draw.finalYear = pick(0, 19) == 0 ? pick(1890, 2160) : pick(from, to + 1);
        draw.firstYear = pick(0, 3) == 0 ? pick(from - 2, to) : -1;
        draw.unit = pick(0, 1) ? WorksheetWholeDollars : WorksheetCents;
        draw.gifts = {1, pick(1, 100000), pick(1, 100000000), pick(1, worksheetLargestGift), worksheetLargestGift};
        return draw;
    }

    // Links over the names of a random table, then settled: related groups
    // of two to four names (chained, so that groups meet and merge), a few
    // spellings joined into other names, now and then a link to a name that
    // no list has.  Names of any kind are linked; the links that join
    // conflicting kinds or group a governmental unit or a public charity
    // are refused as they would be in a list.  Some groups get a relative of
    // their own with amounts about the final year, of a kind that only a
    // group disqualifies (a payer of line 7b, a fund) or that disqualifies
    // it, so that a group that becomes a substantial contributor in the
    // final year meets the receipts and the disqualified persons it changes.
    void linkRandom(std::mt19937_64& random, const Draw& draw, bool large) {
        auto pick = [&random](long low, long high) {
            return std::uniform_int_distribution<long>(low, high)(random);
        };
        auto name = [&](long n) { return "Name " + std::to_string(n); };
        const FundingSource_t relatives[] = {SourceSales, SourceAdmissions, SourceRevenue, SourceNotUnrelated,
                                             SourceDAF,   SourceOfficer,    SourceFamily,  SourceDonor};
        long line = 1;
        for (long groups = pick(1, large ? 40 : 3); groups > 0; --groups) {
            std::string previous = name(pick(0, draw.names - 1));
            for (long size = pick(2, 4); size > 1; --size) {
                std::string next = name(pick(0, draw.names - 1));
                donorTableAddLink(next.c_str(), previous.c_str(), LinkRelated, line++, 0);
                previous = next;
            }
            if (pick(0, 1) != 0) continue;
            std::string relative = "Relative " + std::to_string(line);
            bind(relative.c_str(), relatives[pick(0, 7)]);
            for (long amounts = pick(1, 3); amounts > 0; --amounts) {
                long year = std::min(std::max(draw.finalYear - pick(0, 2) / 2 * pick(0, 5), 1900L), 2155L);
                // Mostly over the $5,000 floor of line 7b, to some million dollars.
                double cents = std::exp(std::uniform_real_distribution<double>(12, 20)(random));
                give(relative.c_str(), static_cast<int>(year), static_cast<long>(cents));
            }
            donorTableAddLink(relative.c_str(), previous.c_str(), LinkRelated, line++, 0);
        }
        for (long spellings = pick(0, large ? 10 : 1); spellings > 0; --spellings)
            donorTableAddLink(name(pick(0, draw.names - 1)).c_str(), name(pick(0, draw.names - 1)).c_str(), LinkSameAs, line++, 0);
        if (pick(0, 9) == 0) donorTableAddLink("Nobody", name(pick(0, draw.names - 1)).c_str(), LinkRelated, line++, 0);
        stdoutOf([] { personsSettle(); }); // its messages are no part of the comparison
    }
};

// The gifts at which a name's standing changes in the final year, from its
// worksheet without a gift, each with a cent to either side: where a name
// that became a substantial contributor in the final year has exactly 2% of
// the gifts to date, where a name's gifts of the window are exactly the 2%
// limit of line 5, and where a receipt of the final year is exactly the 1%
// limit of line 7b.
std::vector<long> edgeGifts(const Worksheet_t& sheet) {
    std::vector<long> edges;
    const WorksheetFigures_t& figures = sheet.thisYear;
    if (!sheet.computed) return edges;
    auto add = [&edges](__int128 gift) {
        for (__int128 g = gift - 1; g <= gift + 1; ++g)
            if (g > 0 && g <= worksheetLargestGift) edges.push_back(static_cast<long>(g));
    };
    for (const WorksheetContributor_t& entry : figures.contributors) {
        if (entry.sinceYear != figures.finalYear) continue;
        // A name's gifts to date, or its related group's.
        add(static_cast<__int128>(entry.given) * 50 - figures.giftsToDate);
    }
    long line11 = figures.exactCents[FormLineII11][worksheetColumnF];
    for (const WorksheetExcess_t& entry : figures.overTwoPercent) add(static_cast<__int128>(entry.gifts) * 50 - line11);
    long line13 = figures.exactCents[FormLineIII13][worksheetColumnF - 1];
    for (const WorksheetLargeReceipt_t& entry : figures.largeReceipts)
        if (entry.year == figures.finalYear) add(static_cast<__int128>(entry.amount) * 100 - line13);
    return edges;
}

// Field by field, each difference named.
void expectSameCells(const WorksheetFigures_t& fast, const WorksheetFigures_t& reference) {
    EXPECT_EQ(fast.finalYear, reference.finalYear);
    EXPECT_EQ(fast.giftsToDate, reference.giftsToDate);
    for (unsigned line = 0; line < FormLineCount; ++line) {
        for (int c = 0; c < worksheetColumns; ++c) {
            const char* number = worksheetLineText(static_cast<FormLine_t>(line)).number;
            EXPECT_EQ(fast.lines[line][c].kind, reference.lines[line][c].kind) << "line " << number << " col " << c;
            EXPECT_EQ(fast.lines[line][c].value, reference.lines[line][c].value) << "line " << number << " col " << c;
            EXPECT_EQ(fast.exactCents[line][c], reference.exactCents[line][c]) << "line " << number << " col " << c;
        }
    }
}

template <class Entry, class Same>
void expectSameList(const std::vector<Entry>& fast, const std::vector<Entry>& reference, const char* what, Same same) {
    ASSERT_EQ(fast.size(), reference.size()) << what;
    for (size_t k = 0; k < fast.size(); ++k) EXPECT_TRUE(same(fast[k], reference[k])) << what << " entry " << k;
}

bool sameAmounts(const long (&a)[worksheetColumns], const long (&b)[worksheetColumns]) {
    for (int c = 0; c < worksheetColumns; ++c)
        if (a[c] != b[c]) return false;
    return true;
}

void expectSameFigures(const WorksheetFigures_t& fast, const WorksheetFigures_t& reference) {
    expectSameCells(fast, reference);
    expectSameList(fast.contributors, reference.contributors, "contributors", [](const auto& a, const auto& b) {
        return a.donor == b.donor && a.sinceYear == b.sinceYear && a.given == b.given;
    });
    expectSameList(fast.overTwoPercent, reference.overTwoPercent, "line 5", [](const auto& a, const auto& b) {
        return a.donor == b.donor && a.gifts == b.gifts && a.limit == b.limit && a.excess == b.excess &&
               a.group == b.group;
    });
    expectSameList(fast.disqualified, reference.disqualified, "line 7a", [](const auto& a, const auto& b) {
        return a.donor == b.donor && a.role == b.role && a.sinceYear == b.sinceYear &&
               sameAmounts(a.amounts, b.amounts) && a.relatedTo == b.relatedTo && a.relatedSince == b.relatedSince;
    });
    expectSameList(fast.largeReceipts, reference.largeReceipts, "line 7b", [](const auto& a, const auto& b) {
        return a.year == b.year && a.donor == b.donor && a.amount == b.amount && a.onePercent == b.onePercent &&
               a.limit == b.limit && a.excess == b.excess;
    });
    auto sameNamed = [](const auto& a, const auto& b) { return a.donor == b.donor && sameAmounts(a.amounts, b.amounts); };
    expectSameList(fast.unusualGrants, reference.unusualGrants, "unusual grants", sameNamed);
    expectSameList(fast.otherIncome, reference.otherIncome, "other income", sameNamed);
}

void expectSameSheet(const Worksheet_t& fast, const Worksheet_t& reference) {
    EXPECT_EQ(fast.computed, reference.computed);
    EXPECT_EQ(fast.earliestYear, reference.earliestYear);
    EXPECT_EQ(fast.latestYear, reference.latestYear);
    EXPECT_EQ(fast.newGift, reference.newGift);
    for (unsigned part = 0; part < WorksheetPartCount; ++part)
        EXPECT_EQ(fast.exactCentsBox[part], reference.exactCentsBox[part]);
    {
        SCOPED_TRACE("this year");
        expectSameFigures(fast.thisYear, reference.thisYear);
    }
    SCOPED_TRACE("last year");
    expectSameFigures(fast.lastYear, reference.lastYear);
}

void expectSamePoints(const std::vector<WorksheetTrendPoint_t>& fast,
                      const std::vector<WorksheetTrendPoint_t>& reference) {
    ASSERT_EQ(fast.size(), reference.size());
    for (size_t k = 0; k < fast.size(); ++k) {
        SCOPED_TRACE(reference[k].finalYear);
        EXPECT_EQ(fast[k].finalYear, reference[k].finalYear);
        EXPECT_EQ(fast[k].partIIbox, reference[k].partIIbox);
        EXPECT_EQ(fast[k].partIIIbox, reference[k].partIIIbox);
        for (auto cell : {&WorksheetTrendPoint_t::partII14, &WorksheetTrendPoint_t::partIII15,
                          &WorksheetTrendPoint_t::partIII17}) {
            EXPECT_EQ((fast[k].*cell).kind, (reference[k].*cell).kind);
            EXPECT_EQ((fast[k].*cell).value, (reference[k].*cell).value);
        }
    }
}

void expectSameHeadroom(const WorksheetHeadroom_t& fast, const WorksheetHeadroom_t& reference) {
    EXPECT_EQ(fast.part, reference.part);
    EXPECT_EQ(fast.box, reference.box);
    EXPECT_EQ(fast.finalYear, reference.finalYear);
    EXPECT_EQ(fast.kind, reference.kind);
    EXPECT_EQ(fast.largestGift, reference.largestGift);
    EXPECT_EQ(fast.firstFiveYears, reference.firstFiveYears);
    EXPECT_EQ(fast.unit, reference.unit);
    EXPECT_EQ(fast.firstLoss, reference.firstLoss);
}

// Whether the straightforward worksheet with the gift keeps the headroom's
// box.
bool referenceKeeps(const WorksheetHeadroom_t& headroom, long firstYear, long gift) {
    if (headroom.firstFiveYears) firstYear = -1;
    return worksheetCompute(headroom.finalYear, firstYear, gift, headroom.unit, WorksheetNameByName)
               .thisYear.lines[headroom.box][worksheetColumnF]
               .value == 1;
}

// The headroom is where the straightforward computation loses the box: its
// largest gift keeps it, its first loss does not, the cent before that does,
// and so do gifts picked below.
void expectEdge(const WorksheetHeadroom_t& headroom, long firstYear, std::mt19937_64& random) {
    switch (headroom.kind) {
    case HeadroomBoxNotChecked: EXPECT_FALSE(referenceKeeps(headroom, firstYear, 0)); break;
    case HeadroomAnyGift: EXPECT_TRUE(referenceKeeps(headroom, firstYear, worksheetLargestGift)); break;
    case HeadroomUpTo:
        EXPECT_TRUE(referenceKeeps(headroom, firstYear, headroom.largestGift));
        EXPECT_TRUE(referenceKeeps(headroom, firstYear, headroom.firstLoss - 1));
        EXPECT_FALSE(referenceKeeps(headroom, firstYear, headroom.firstLoss));
        for (int k = 0; k < 8; ++k) {
            long gift = std::uniform_int_distribution<long>(0, headroom.firstLoss - 1)(random);
            EXPECT_TRUE(referenceKeeps(headroom, firstYear, gift)) << gift;
        }
        break;
    }
}

// The sizes of the sets of names that the headroom search watches, of the
// worksheet of the draw with a gift, read by method.
WorksheetTally tallyOf(const Draw& draw, long gift, WorksheetMethod_t method) {
    std::unique_ptr<WorksheetSource> source = worksheetSource(method);
    if (draw.finalYear >= worksheetFirstFinalYear && draw.finalYear <= worksheetLastFinalYear)
        source->cover(draw.finalYear - 1, draw.finalYear, -1);
    WorksheetTally tally;
    worksheetComputeGift(worksheetPrepare(*source, draw.finalYear, draw.firstYear, draw.unit, false), gift, false,
                         &tally);
    return tally;
}

void expectSameTally(const WorksheetTally& fast, const WorksheetTally& reference) {
    EXPECT_EQ(fast.overLimit, reference.overLimit);
    EXPECT_EQ(fast.newDonorOverLimit, reference.newDonorOverLimit);
    EXPECT_EQ(fast.contributors, reference.contributors);
    EXPECT_EQ(fast.newDonorContributor, reference.newDonorContributor);
    EXPECT_EQ(fast.receiptsOverLimit, reference.receiptsOverLimit);
    EXPECT_EQ(fast.onePercentLimit, reference.onePercentLimit);
}

// Every figure of the worksheet of a table by both ways, and the tally that
// the headroom search reads: without a gift, with the gifts drawn and at
// both sides of each headroom's edge; the whole trend and both Parts'
// headroom, each headroom checked at its edge by the straightforward
// computation.
void expectSameWorksheets(const Draw& draw, std::mt19937_64& random) {
    WorksheetTrend_t trend = worksheetTrend(draw.finalYear, draw.firstYear, draw.unit, WorksheetFromTable);
    WorksheetTrend_t reference = worksheetTrend(draw.finalYear, draw.firstYear, draw.unit, WorksheetNameByName);
    expectSamePoints(trend.points, reference.points);
    std::vector<long> gifts = draw.gifts;
    gifts.push_back(0);
    for (long gift :
         edgeGifts(worksheetCompute(draw.finalYear, draw.firstYear, 0, WorksheetCents, WorksheetNameByName)))
        gifts.push_back(gift);
    for (unsigned part = 0; part < WorksheetPartCount; ++part) {
        SCOPED_TRACE(part == WorksheetPartII ? "Part II" : "Part III");
        expectSameHeadroom(trend.headroom[part], reference.headroom[part]);
        expectSameHeadroom(
            worksheetHeadroom(static_cast<WorksheetPart_t>(part), draw.finalYear, draw.firstYear, draw.unit),
            reference.headroom[part]);
        expectEdge(trend.headroom[part], draw.firstYear, random);
        if (trend.headroom[part].kind == HeadroomUpTo) {
            gifts.push_back(trend.headroom[part].firstLoss);
            gifts.push_back(trend.headroom[part].firstLoss - 1);
        }
    }
    for (long gift : gifts) {
        SCOPED_TRACE("gift " + std::to_string(gift));
        expectSameSheet(worksheetCompute(draw.finalYear, draw.firstYear, gift, draw.unit, WorksheetFromTable),
                        worksheetCompute(draw.finalYear, draw.firstYear, gift, draw.unit, WorksheetNameByName));
        expectSameTally(tallyOf(draw, gift, WorksheetFromTable), tallyOf(draw, gift, WorksheetNameByName));
    }
}

// Three hundred tables: 240 of a handful of names, where single names cross
// every limit, and 60 of hundreds of names.  Each is compared as drawn, and
// again with random links over its names: related groups, which share one
// limit and one contributor test and are disqualified together, and
// spellings joined into other names.
TEST_F(MethodsTest, TableAgreesWithNameByNameOnRandomTables) {
    std::mt19937_64 random(20261215);
    std::mt19937_64 linking(20261216); // the links, apart, so that the tables drawn stay the same
    for (int table = 0; table < 300; ++table) {
        bool large = table % 5 == 4;
        Draw draw = fillRandom(random, large);
        SCOPED_TRACE("table " + std::to_string(table) + ", final year " + std::to_string(draw.finalYear) +
                     ", first year " + std::to_string(draw.firstYear) +
                     (draw.unit == WorksheetWholeDollars ? ", whole dollars" : ", cents"));
        expectSameWorksheets(draw, random);
        {
            SCOPED_TRACE("with links");
            linkRandom(linking, draw, large);
            expectSameWorksheets(draw, linking);
        }
        if (HasFailure()) break; // one table's differences are enough to read
    }
}

} // namespace

// A name becomes a substantial contributor in a year in which it gave
// nothing, when a refund shrinks the gifts to date: Ann's 10,000.00 of 2020
// are under 2% of the 610,000.00 to date, but over 2% of the 410,000.00 left
// after the city's refund of 200,000.00 in 2022.  The table finds that year
// as the walk name by name does, before the final year and in it.
TEST_F(MethodsTest, ContributorSinceARefundOfOthers) {
    for (long refundYear : {2022L, 2025L}) {
        SCOPED_TRACE(refundYear);
        freshCase();
        bind("Ann", SourceDonor);
        bind("City", SourceGovernment);
        give("Ann", 2020, 1000000);
        give("City", 2020, 60000000);
        give("City", static_cast<int>(refundYear), -20000000);
        Worksheet_t sheet = worksheetCompute(finalYear, -1, 0, WorksheetCents, WorksheetFromTable);
        ASSERT_EQ(sheet.thisYear.contributors.size(), 1u);
        EXPECT_EQ(sheet.thisYear.contributors[0].sinceYear, refundYear);
        expectSameSheet(sheet, worksheetCompute(finalYear, -1, 0, WorksheetCents, WorksheetNameByName));
    }
}
