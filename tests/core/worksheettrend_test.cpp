// Public support at a glance: the trend over the final years and the
// headroom for one large gift of a new private donor, on small tables whose
// figures are worked out by hand in the comments.  Every trend point must be
// the worksheet of its year computed alone; every headroom must be exact at
// its edge: the gift found keeps the box and one cent more loses it.
#include <string>
#include <vector>

#include "table_support.h"
#include "worksheet.h"
#include "worksheet_support.h"

namespace {

class TrendTest : public WorksheetTest {
protected:
    static bool keeps(WorksheetPart_t part, long gift, long firstYear = -1) {
        FormLine_t box = part == WorksheetPartII ? FormLineII16a : FormLineIII19a;
        return compute(firstYear, gift).thisYear.lines[box][worksheetColumnF].value == 1;
    }
    // "II.16a III.19a": the boxes of a trend point, as checkedBoxes writes
    // those of a sheet.
    static std::string boxesOf(const WorksheetTrendPoint_t& point) {
        return std::string("II.") + worksheetLineText(point.partIIbox).number + " III." +
               worksheetLineText(point.partIIIbox).number;
    }
};

void expectSameCell(const WorksheetCell_t& point, const WorksheetCell_t& sheet, const char* line) {
    EXPECT_EQ(point.kind, sheet.kind) << line;
    EXPECT_EQ(point.value, sheet.value) << line;
}

// Which final years the trend lists: from the year of the earliest amount to
// that of the latest, but none before 1905 (its window and last year's must
// lie in the table, which begins in 1900) and none after 2155.
TEST_F(TrendTest, YearsFromTheFirstAmountToTheLast) {
    struct Case {
        std::vector<int> amountYears;
        long first, last; // -1: no point at all
        long emptyYear;   // a final year whose window holds no amount; 0: none
    } cases[] = {
        {{2019, 2025}, 2019, 2025, 0},       // the years between hold nothing, their windows do
        {{2025, 2019, 2022}, 2019, 2025, 0}, // in any order
        {{2005, 2019}, 2005, 2019, 2012},    // the window 2008 to 2012 holds nothing
        {{1901, 1950}, 1905, 1950, 0},       // the first final year the table allows
        {{1900, 1904}, -1, -1, 0},           // none: the last amount is before it
        {{2150, 2155}, 2150, 2155, 0},       // the last year of the table
        {{}, -1, -1, 0},                     // no amount at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        freshCase();
        for (int year : c.amountYears) give("Ann", year, 10000);
        std::vector<WorksheetTrendPoint_t> points = worksheetTrendPoints(-1);
        if (c.first == -1) {
            EXPECT_TRUE(points.empty());
            continue;
        }
        ASSERT_EQ(points.size(), static_cast<size_t>(c.last - c.first + 1));
        for (size_t k = 0; k < points.size(); ++k) EXPECT_EQ(points[k].finalYear, c.first + static_cast<long>(k));
        if (c.emptyYear == 0) continue;
        const WorksheetTrendPoint_t& empty = points[c.emptyYear - c.first];
        EXPECT_EQ(empty.partII14.kind, CellEmpty);
        EXPECT_EQ(empty.partIII15.kind, CellEmpty);
        EXPECT_EQ(boxesOf(empty), "II.18 III.20");
    }
}

// tests/fixtures/worksheet/trend.tsv: the city gives 10,000.00 a year from
// 2016, the bank 1,000.00; rentals bring 20,000.00 in 2020 and 2021, then
// 40,000.00, 60,000.00, 80,000.00 and 100,000.00.  Nobody is limited or
// disqualified, so II 14 and III 15 are the city's share of the window:
//   2016 to 2019: 10,000 of 11,000 a year: 90.91%;
//   2020: 50,000 of 50,000 + 20,000 + 5,000: 66.67%; 2021: of 95,000:
//     52.63%; 2022: of 135,000: 37.04%: 16a and 19a;
//   2023: of 195,000: 25.64%, under one third, but 2022's was above: 16b
//     and 19b;
//   2024: of 275,000: 18.18%; 2025: of 355,000: 14.08%: at least 10% (17a,
//     2023's being under one third), and no box of Part III but 20.
// With the first year 2019, every final year up to 2023 is within five
// years of it (or before it): boxes 13 and 14, where the form stops; the
// points keep the percentages of the year computed without the first year,
// for information.
TEST_F(TrendTest, EachPointIsTheWorksheetOfItsYear) {
    const std::vector<long> partII14 = {9091, 9091, 9091, 9091, 6667, 5263, 3704, 2564, 1818, 1408};
    struct Case {
        long firstYear;
        std::vector<std::string> boxes; // 2016 to 2025
    } cases[] = {
        {-1,
         {"II.16a III.19a", "II.16a III.19a", "II.16a III.19a", "II.16a III.19a", "II.16a III.19a", "II.16a III.19a",
          "II.16a III.19a", "II.16b III.19b", "II.17a III.20", "II.17a III.20"}},
        {2019,
         {"II.13 III.14", "II.13 III.14", "II.13 III.14", "II.13 III.14", "II.13 III.14", "II.13 III.14",
          "II.13 III.14", "II.13 III.14", "II.17a III.20", "II.17a III.20"}},
    };
    readList("trend.tsv");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstYear);
        std::vector<WorksheetTrendPoint_t> points = worksheetTrendPoints(c.firstYear);
        ASSERT_EQ(points.size(), 10u);
        for (size_t k = 0; k < points.size(); ++k) {
            const WorksheetTrendPoint_t& point = points[k];
            SCOPED_TRACE(point.finalYear);
            EXPECT_EQ(point.finalYear, 2016 + static_cast<long>(k));
            EXPECT_EQ(point.partII14.value, partII14[k]);
            EXPECT_EQ(boxesOf(point), c.boxes[k]);
            Worksheet_t alone = worksheetCompute(point.finalYear, c.firstYear, 0);
            EXPECT_EQ(boxesOf(point), checkedBoxes(alone));
            bool stopped = point.partIIbox == FormLineII13;
            EXPECT_EQ(empty(alone, FormLineII14), stopped);
            EXPECT_EQ(empty(alone, FormLineIII17), stopped);
            const auto& lines = (stopped ? worksheetCompute(point.finalYear, -1, 0) : alone).thisYear.lines;
            expectSameCell(point.partII14, lines[FormLineII14][worksheetColumnF], "II 14");
            expectSameCell(point.partIII15, lines[FormLineIII15][worksheetColumnF], "III 15");
            expectSameCell(point.partIII17, lines[FormLineIII17][worksheetColumnF], "III 17");
        }
    }
}

// One amount of a name in a year, in cents; a kind other than SourceDonor
// binds the name first.
struct Amount {
    std::string name;
    FundingSource_t kind;
    int year;
    long cents;
};
using Amounts = std::vector<Amount>;

// count names "prefix 0", "prefix 1", ... of one kind, each with the same
// amount in one year, then the amounts of more.
Amounts alike(const char* prefix, int count, FundingSource_t kind, int year, long cents, Amounts more) {
    Amounts amounts;
    for (int n = 0; n < count; ++n) amounts.push_back({prefix + (" " + std::to_string(n)), kind, year, cents});
    amounts.insert(amounts.end(), more.begin(), more.end());
    return amounts;
}

void fill(const Amounts& amounts) {
    for (const Amount& amount : amounts) {
        if (amount.kind != SourceDonor) bind(amount.name.c_str(), amount.kind);
        give(amount.name.c_str(), amount.year, amount.cents);
    }
}

// 16a exactly: the city's 600.00 against 1,200.00 of rentals, 3 x 60,000 =
// 180,000 = 11(f).  While a gift is within the 2% limit it is all public
// support and the ratio rises; from 3,674 cents it is over the limit L =
// (180,000 + g) / 50 (3,673 at 3,674), and only L of it counts: 3 (60,000 +
// L) >= 180,000 + g, that is 3L >= g.  At 11,487: L = 191,487 / 50 = 3,829
// and 3L = 11,487: kept; at 11,488 L is still 3,829: lost.
const Amounts cityAndRentals = {
    {"City", SourceGovernment, 2025, 60000},
    {"Rentals", SourceOtherIncome, 2025, 120000},
};

// The same in cents: the city's 3.34 against rentals' 6.66, 3 x 334 = 1,002
// >= 1,000.  From 21 cents a gift is over L = (1,000 + g) / 50 (20), and
// 3 (334 + L) >= 1,000 + g while g <= 2 + 3L: up to 49 with L = 20, and in
// the next block of fifty cents, where L is 21, up to 65.
const Amounts cityAndRentalsInCents = {
    {"City", SourceGovernment, 2025, 334},
    {"Rentals", SourceOtherIncome, 2025, 666},
};

// The 2% limit truncated to the cent, in a table of cents: sixteen donors of
// 20 cents, a charity's 7 and rentals' 173, so 11(f) = 500 and L = 10.
// Line 5 is 16 x 10, line 6 327 - 160 = 167; 3 x 167 = 501 >= 500: 16a.  A
// gift of 11 to 49 cents is over L = 10: line 6 is 167 + 10 = 177, kept
// while 531 >= 500 + g, up to 31 cents.  At 50 cents L is 11: line 5 is
// 16 x 9 + 39 = 183, line 6 377 - 183 = 194, 582 >= 550: kept again, up to
// 82 cents (582 >= 582).
const Amounts sixteenSmallDonors = alike("Donor", 16, SourceDonor, 2025, 20,
                                         {
                                             {"Charity", SourceCharity, 2025, 7},
                                             {"Rentals", SourceOtherIncome, 2025, 173},
                                         });

// Two donors whose gifts are a few cents apart, Ann's 1.02 and Bob's 0.99,
// a charity's 13.82 and rentals' 0.83, all in 2025: 11(f) = 1,666, L = 33,
// line 5 = 69 + 66 and line 6 = 1,448: 16a.  A gift g over the limit L =
// (1,666 + g) / 50 counts for L only.  Bob falls under the limit from g =
// 3,284 (L = 99), Ann from 3,434 (L = 102): between them three blocks of
// fifty cents (L = 99, 100, 101) in which line 6 is 1,583 + g - (102 - L) -
// (g - L) = 1,481 + 2L and 3 x line 6 - 11(f) = 2,777 + 6L - g.  Kept up to
// 3,371 in the first block, 3,377 in the second (its last gifts lose the
// box) and 3,383 in the third, whose first gift already loses it: the box
// is first lost inside the middle block.
const Amounts donorsCentsApart = {
    {"Ann", SourceDonor, 2025, 102},
    {"Bob", SourceDonor, 2025, 99},
    {"Charity", SourceCharity, 2025, 1382},
    {"Rentals", SourceOtherIncome, 2025, 83},
};

// Part III, all in 2025: the city's 280,000.00, Dee's 6,000.00 and rentals'
// 550,000.00.  All gifts to 2025 are 28,600,000; Dee's 600,000 x 50 is more:
// she is a substantial contributor, line 8 is the city's 28,000,000 against
// 13(f) 83,600,000: 84,000,000 > 83,600,000, 19a.  A new donor is a
// substantial contributor once 49 g > 28,600,000, from 583,674 cents: its
// gift leaves public support and 84,000,000 > 84,183,674 fails.  From
// 1,400,000 cents the gifts to 2025 are 30,000,000 and Dee's 600,000 x 50 no
// longer more: her 600,000 return to line 8, and 85,800,000 > 83,600,000 + g
// holds again up to 2,199,999.
const Amounts substantialDonorsThreshold = {
    {"City", SourceGovernment, 2025, 28000000},
    {"Dee", SourceDonor, 2025, 600000},
    {"Rentals", SourceOtherIncome, 2025, 55000000},
};

// Part III with the 1% limit of line 7b truncated to the cent: the city's
// 200,000.00 and tickets' 20,000.00 and rentals' 380,000.00 in 2025, rentals'
// 10,000.37 in 2024.  13(e) = 60,000,000, its 1% 600,000: the tickets'
// excess is 1,400,000, line 8 20,600,000; 13(f) = 61,000,037 and 61,800,000
// > 61,000,037: 19a.  A new donor is a substantial contributor from 500,001
// cents (49 g > 20,000,000 from 408,164); then line 8 is 20,600,000 + q
// (the limit rises by q = g / 100, the cents of g being q x 100 + r):
// 61,800,000 + 3q > 61,000,037 + 100q + r, that is 97q + r < 799,963.  At
// q = 8,247 (799,959) r may be 0 to 3: 824,703 kept, 824,704 lost.
const Amounts ticketsOverOnePercent = {
    {"City", SourceGovernment, 2025, 20000000},
    {"Tickets", SourceAdmissions, 2025, 2000000},
    {"Rentals", SourceOtherIncome, 2025, 38000000},
    {"Rentals", SourceOtherIncome, 2024, 1000037},
};

// Thirty-three sellers of tickets with 7,000.00 each over the 1% limit of
// line 7b, the city's 2,020.13 and rentals' 366,979.87 in 2025, rentals' 0.39
// in 2024.  13(e) = 60,000,000, its 1% 600,000: line 8 is 202,013 + 33 x
// 600,000 = 20,002,013 and 13(f) 60,000,039, so 3 x 8 - 13 = 6,000: 19a.
// A gift of g = 100 m + r cents raises the limit by m for each seller;
// while it is public support the margin grows, and once its donor is a
// substantial contributor (from 500,001 cents) it is 6,000 + 99m - 100m - r
// = 6,000 - m - r.  The box needs it above zero: lost first at m = 5,901, r
// = 99 (590,199 cents), kept again from 590,200 (m = 5,902, r = 0: 98).
const Amounts thirtyThreeSellers = alike("Seller", 33, SourceAdmissions, 2025, 700000,
                                         {
                                             {"City", SourceGovernment, 2025, 202013},
                                             {"Rentals", SourceOtherIncome, 2025, 36697987},
                                             {"Rentals", SourceOtherIncome, 2024, 39},
                                         });

// A charity's 2^59 cents alone in 2025.  Part II: a gift g is limited to L =
// (2^59 + g) / 50 once above it, and 3 (2^59 + L) >= 2^59 + g up to the
// largest gift taken, 2^60.  Part III: once a substantial contributor the gift
// leaves line 8: 3 x 2^59 > 2^59 + g up to 2^60 - 1.
const Amounts hugeCharity = {
    {"Charity", SourceCharity, 2025, 1L << 59},
};

struct HeadroomCase {
    const char* table;
    const Amounts& amounts;
    WorksheetPart_t part;
    WorksheetHeadroomKind_t kind;
    long largestGift;
    std::vector<long> keptAgain; // gifts above largestGift + 1 that keep the box
};

const HeadroomCase headroomCases[] = {
    {"city and rentals", cityAndRentals, WorksheetPartII, HeadroomUpTo, 11487, {}},
    {"city and rentals in cents", cityAndRentalsInCents, WorksheetPartII, HeadroomUpTo, 65, {}},
    {"sixteen small donors", sixteenSmallDonors, WorksheetPartII, HeadroomUpTo, 31, {50, 82}},
    {"donors cents apart", donorsCentsApart, WorksheetPartII, HeadroomUpTo, 3377, {}},
    {"substantial donors", substantialDonorsThreshold, WorksheetPartIII, HeadroomUpTo, 583673, {1400000, 2199999}},
    {"tickets over 1%", ticketsOverOnePercent, WorksheetPartIII, HeadroomUpTo, 824703, {}},
    {"thirty-three sellers", thirtyThreeSellers, WorksheetPartIII, HeadroomUpTo, 590198, {590200, 590297}},
    {"huge charity", hugeCharity, WorksheetPartII, HeadroomAnyGift, worksheetLargestGift, {}},
    {"huge charity", hugeCharity, WorksheetPartIII, HeadroomUpTo, worksheetLargestGift - 1, {}},
};

TEST_F(TrendTest, HeadroomIsExactAtItsEdge) {
    for (const HeadroomCase& c : headroomCases) {
        SCOPED_TRACE(std::string(c.table) + (c.part == WorksheetPartII ? ", Part II" : ", Part III"));
        freshCase();
        fill(c.amounts);
        WorksheetHeadroom_t headroom = worksheetHeadroom(c.part, finalYear, -1);
        EXPECT_EQ(headroom.part, c.part);
        EXPECT_EQ(headroom.box, c.part == WorksheetPartII ? FormLineII16a : FormLineIII19a);
        EXPECT_EQ(headroom.finalYear, finalYear);
        EXPECT_EQ(headroom.kind, c.kind);
        EXPECT_EQ(headroom.largestGift, c.largestGift);
        EXPECT_TRUE(keeps(c.part, c.largestGift));
        if (c.kind == HeadroomUpTo) {
            EXPECT_FALSE(keeps(c.part, c.largestGift + 1));
        }
        for (long gift : c.keptAgain) EXPECT_TRUE(keeps(c.part, gift)) << gift;
    }
}

// Every cent up to one past the edge, on the tables small enough for it.
TEST_F(TrendTest, HeadroomAgreesWithEveryCent) {
    for (const HeadroomCase& c : headroomCases) {
        if (c.kind != HeadroomUpTo || c.largestGift > 20000) continue;
        SCOPED_TRACE(c.table);
        freshCase();
        fill(c.amounts);
        long firstLost = -1;
        for (long gift = 0; gift <= c.largestGift + 1 && firstLost == -1; ++gift)
            if (!keeps(c.part, gift)) firstLost = gift;
        EXPECT_EQ(firstLost, c.largestGift + 1);
        EXPECT_EQ(worksheetHeadroom(c.part, finalYear, -1).largestGift, firstLost - 1);
    }
}

// In whole dollars the headroom is a whole number of dollars G: every gift
// from 0 to G, to the cent, keeps the box, and firstLoss, above G and at most
// a dollar more, is the first that loses it.  The city and rentals, by hand:
// a gift g enters line 1(e) as n = 600 + g rounded, 11(f) is n + 1,200 and
// the 2% limit 2 (n + 1,200) cents; line 5 is the gift's excess rounded, and
// the box holds while 2n - 3 x line 5 - 1,200 >= 0.  At 114.79 n = 715, the
// limit 38.30, the excess 76.49 enters as 76: 1,430 - 228 - 1,200 = 2, kept;
// at 114.80 the excess 76.50 enters as 77: -1, lost.  Every block of cents
// before keeps it (at 114.49, n = 714: 1,428 - 228 - 1,200 = 0), so G is
// $114 where the cents allow $114.87.  The tables in cents enter as whole
// dollars that no longer pass (3.34 and 6.66 as 3 and 7).
TEST_F(TrendTest, HeadroomInWholeDollarsIsExact) {
    auto keepsWhole = [](WorksheetPart_t part, long gift) {
        FormLine_t box = part == WorksheetPartII ? FormLineII16a : FormLineIII19a;
        return worksheetCompute(finalYear, -1, gift, WorksheetWholeDollars)
                   .thisYear.lines[box][worksheetColumnF]
                   .value == 1;
    };
    for (const HeadroomCase& c : headroomCases) {
        SCOPED_TRACE(std::string(c.table) + (c.part == WorksheetPartII ? ", Part II" : ", Part III"));
        freshCase();
        fill(c.amounts);
        WorksheetHeadroom_t headroom = worksheetHeadroom(c.part, finalYear, -1, WorksheetWholeDollars);
        EXPECT_EQ(headroom.unit, WorksheetWholeDollars);
        if (&c.amounts == &cityAndRentals && c.part == WorksheetPartII) {
            EXPECT_EQ(headroom.largestGift, 11400);
            EXPECT_EQ(headroom.firstLoss, 11480);
        }
        switch (headroom.kind) {
        case HeadroomBoxNotChecked: EXPECT_FALSE(keepsWhole(c.part, 0)); break;
        case HeadroomAnyGift:
            EXPECT_EQ(headroom.largestGift, worksheetLargestGift - worksheetLargestGift % 100);
            EXPECT_TRUE(keepsWhole(c.part, worksheetLargestGift));
            break;
        case HeadroomUpTo:
            EXPECT_EQ(headroom.largestGift % 100, 0);
            EXPECT_GT(headroom.firstLoss, headroom.largestGift);
            EXPECT_LE(headroom.firstLoss, headroom.largestGift + 100);
            EXPECT_FALSE(keepsWhole(c.part, headroom.firstLoss));
            // Every cent before the first loss keeps the box, where there
            // are few enough to try them all; else those of its last block.
            long from = headroom.firstLoss <= 60000 ? 0 : headroom.firstLoss - 200;
            for (long gift = from; gift < headroom.firstLoss; ++gift) ASSERT_TRUE(keepsWhole(c.part, gift)) << gift;
            break;
        }
    }
}

// No headroom when the box is not checked without a gift.  Within the first
// five years, where the form stops at box 13 (14), the headroom of the
// support test without the first year, for information.
TEST_F(TrendTest, NoHeadroomWhenTheBoxIsAlreadyLost) {
    struct Case {
        const char* what;
        long charity, otherIncome, investment, firstYear, finalYear;
        WorksheetHeadroomKind_t partII, partIII;
    } cases[] = {
        // 50%: both boxes, with room for a gift.
        {"both kept", 100000, 100000, 0, -1, 2025, HeadroomUpTo, HeadroomUpTo},
        // 25%: neither test met.
        {"under one third", 100000, 300000, 0, -1, 2025, HeadroomBoxNotChecked, HeadroomBoxNotChecked},
        // Exactly one third: 16a (at least), not 19a (more than).
        {"exactly one third", 100000, 200000, 0, -1, 2025, HeadroomUpTo, HeadroomBoxNotChecked},
        // Investment income of 150,000 in 350,000 is over one third: no 19a.
        {"investment income", 200000, 0, 150000, -1, 2025, HeadroomUpTo, HeadroomBoxNotChecked},
        // Within the first five years: boxes 13 and 14 instead, the tests'
        // headroom for information.
        {"first five years", 100000, 100000, 0, 2022, 2025, HeadroomUpTo, HeadroomUpTo},
        {"first five years, under one third", 100000, 300000, 0, 2022, 2025, HeadroomBoxNotChecked,
         HeadroomBoxNotChecked},
        // No worksheet for a final year outside the table.
        {"no worksheet", 100000, 100000, 0, -1, 1904, HeadroomBoxNotChecked, HeadroomBoxNotChecked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        charityAndOtherIncome(c.charity, c.otherIncome);
        bind("Bank", SourceInvestment);
        if (c.investment) give("Bank", 2025, c.investment);
        WorksheetHeadroom_t partII = worksheetHeadroom(WorksheetPartII, c.finalYear, c.firstYear);
        WorksheetHeadroom_t partIII = worksheetHeadroom(WorksheetPartIII, c.finalYear, c.firstYear);
        EXPECT_EQ(partII.kind, c.partII);
        EXPECT_EQ(partIII.kind, c.partIII);
        EXPECT_EQ(partII.largestGift == 0, c.partII == HeadroomBoxNotChecked);
        EXPECT_EQ(partIII.largestGift == 0, c.partIII == HeadroomBoxNotChecked);
        bool firstFiveYears = c.firstYear != -1;
        EXPECT_EQ(partII.firstFiveYears, firstFiveYears);
        EXPECT_EQ(partIII.firstFiveYears, firstFiveYears);
        if (firstFiveYears) {
            EXPECT_EQ(partII.largestGift, worksheetHeadroom(WorksheetPartII, c.finalYear, -1).largestGift);
            EXPECT_EQ(partIII.largestGift, worksheetHeadroom(WorksheetPartIII, c.finalYear, -1).largestGift);
        }
    }
}

// The end of the worksheet section in the report, with the final year 2025,
// where the table or a row of it has nothing to show: Ann's amount of 1902
// lies before every final year the trend can list (and no window of 2025
// holds an amount: no box to keep).  With Ann's 100.00 in 2015 and 2025
// only, the final year 2019 has Part II 200 (her 2% of 10,000) of 10,000
// and Part III all of it; the windows of 2020 and 2021 hold nothing, so
// their rows have no percentages, and 2020 checks 19b on 2019's figures.
TEST_F(TrendTest, ReportEndsWithHeadroomAndTrend) {
    struct Case {
        std::vector<int> amountYears;
        std::vector<std::string> lines;
    } cases[] = {
        {{1902},
         {"! Headroom: the largest single gift of a new private donor in 2025 that keeps this year's support test",
          "! Part II: none, line 16a is not checked in 2025 without a new gift",
          "! Part III: none, line 19a is not checked in 2025 without a new gift", "!", "! Public support by final year",
          "!   Final year  Part II line 14  Box  Part III line 15  Line 17  Box", "!   none", "!", "!"}},
        {{2015, 2025},
         {"!         2019            2.00%   18           100.00%    0.00%  19a",
          "!         2020                    18                             19b",
          "!         2021                    18                              20"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amountYears.front());
        freshCase();
        settings.finalYear = finalYear;
        settings.worksheet = true;
        for (int year : c.amountYears) give("Ann", year, 10000);
        std::string section = between(analyze(), "! Headroom:", "! INFO");
        std::string expected;
        for (const std::string& line : c.lines) expected += line + "\n";
        if (c.amountYears.size() == 1) {
            EXPECT_EQ(section, expected);
        } else {
            EXPECT_NE(section.find(expected), std::string::npos) << section;
        }
    }
}

TEST(WorksheetHeadroomText, OneLinePerPart) {
    struct Case {
        WorksheetHeadroom_t headroom;
        const char* text;
    } cases[] = {
        {{WorksheetPartII, FormLineII16a, 2025, HeadroomUpTo, 12345678, false, WorksheetCents, 12345679},
         "Part II: a single new gift of up to $123,456.78 in 2025 keeps line 16a"},
        {{WorksheetPartIII, FormLineIII19a, 2024, HeadroomUpTo, 0, false, WorksheetCents, 1},
         "Part III: a single new gift of up to $0.00 in 2024 keeps line 19a"},
        {{WorksheetPartII, FormLineII16a, 2025, HeadroomAnyGift, worksheetLargestGift, false, WorksheetCents, 0},
         "Part II: a single new gift of any amount in 2025 keeps line 16a (tried up to "
         "$11,529,215,046,068,469.76)"},
        {{WorksheetPartIII, FormLineIII19a, 2025, HeadroomBoxNotChecked, 0, false, WorksheetCents, 0},
         "Part III: none, line 19a is not checked in 2025 without a new gift"},
        {{WorksheetPartIII, FormLineIII19a, 2025, HeadroomUpTo, 500000, true, WorksheetCents, 500001},
         "Part III: a single new gift of up to $5,000.00 in 2025 keeps line 19a (for information: box 14 is "
         "checked in the first five years)"},
        {{WorksheetPartII, FormLineII16a, 2025, HeadroomUpTo, 12345600, false, WorksheetWholeDollars, 12345679},
         "Part II: a single new gift of up to $123,456 in 2025 keeps line 16a on the whole-dollar return; "
         "$123,456.79 loses it"},
        {{WorksheetPartII, FormLineII16a, 2025, HeadroomAnyGift, worksheetLargestGift - 76, false,
          WorksheetWholeDollars, 0},
         "Part II: a single new gift of any amount in 2025 keeps line 16a (tried up to $11,529,215,046,068,469)"},
    };
    for (const Case& c : cases) {
        char text[200];
        EXPECT_STREQ(worksheetHeadroomText(text, sizeof text, c.headroom), c.text);
    }
}

} // namespace
