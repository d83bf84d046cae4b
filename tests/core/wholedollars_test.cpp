// The worksheet in whole dollars, as the return is filed: amounts of the
// lists rounded once each year, every total the sum of what is shown, the
// limits of lines 5 and 7b from the totals entered, the boxes on the figures
// entered and a note where they differ from the exact cents, and the CSV file
// without decimals.  Every figure is worked out by hand in the comments; the
// final year is 2025.
#include <climits>
#include <string>
#include <vector>

#include "analysis.h"
#include "table_support.h"
#include "worksheet.h"
#include "worksheet_support.h"

namespace {

class WholeDollarsTest : public WorksheetTest {
protected:
    static Worksheet_t computeWhole(long firstYear = -1, long newGift = 0) {
        return worksheetCompute(finalYear, firstYear, newGift, WorksheetWholeDollars);
    }
    std::string wholeDollarSection() {
        settings.finalYear = finalYear;
        settings.worksheet = true;
        settings.wholeDollars = true;
        return between(analyze(), "! SCHEDULE A WORKSHEET", "! INFO");
    }
};

TEST(WorksheetWholeDollars, FiftyCentsAndMoreAwayFromZero) {
    struct Case {
        long cents, whole;
    } cases[] = {
        {0, 0},
        {49, 0},
        {50, 100},
        {149, 100},
        {150, 200},
        {-49, 0},
        {-50, -100},
        {-150, -200},
        {100049, 100000},
        {100050, 100100},
        {LONG_MAX, LONG_MAX - 7},
        {LONG_MIN, LONG_MIN + 8},
    };
    for (const Case& c : cases) EXPECT_EQ(worksheetWholeDollars(c.cents), c.whole) << c.cents;
}

// tests/fixtures/worksheet/whole_dollars.tsv, in dollars:
//   II 1: the city's 1,000.50 (2021, 2022) enter as 1,001, its 1,000.49
//     (2023, 2024) as 1,000, its 1,000.00 and Ann's 500.50 of 2025 as
//     1,501; (f) is their sum 5,503, not 5,502.48 rounded.
//   II 8: the bank's 10.49 (2021) as 10, its 10.50 (2025) as 11; (f) 21.
//   II 11: 1,011, 1,001, 1,000, 1,000, 1,512; (f) 5,524.  II 12: the
//     tickets' 5,200.50 over the window, rounded once: 5,201.
//   II 5: 2% of the 5,524 entered is 110.48; Ann's 500.50 exceed it by
//     390.02, entered 390 (in cents the limit is 110.46 and line 5 390.04).
//     II 6 = 5,503 - 390 = 5,113; II 14 = 5,113 / 5,524 = 92.56%.
//   III 6(e) = 1,501 + 5,201 = 6,702; 13(e) = 6,702 + 11 = 6,713, 1% of it
//     67.13, so the limit of 7b is 5,000: the tickets' excess 200.50 enters
//     as 201.  III 8 = 10,704 - 201 = 10,503 of 13(f) 10,725: 97.93%.
TEST_F(WholeDollarsTest, CellsRoundOnceAndTotalsFoot) {
    readList("whole_dollars.tsv");
    Worksheet_t sheet = computeWhole();
    const std::vector<std::string> records = {
        "II,1,\"Gifts, grants, contributions and membership fees received\",1001,1001,1000,1000,1501,5503",
        "II,5,\"Contributions over 2% of line 11, column (f)\",,,,,,390",
        "II,6,Public support (line 4 less line 5),,,,,,5113",
        "II,8,\"Gross income from interest, dividends, rents, royalties\",10,0,0,0,11,21",
        "II,11,Total support (lines 7 through 10),1011,1001,1000,1000,1512,5524",
        "II,12,Gross receipts from related activities,,,,,,5201",
        "II,14,Public support percentage,,,,,,92.56",
        "III,6,Total (lines 1 through 5),1001,1001,1000,1000,6702,10704",
        "III,7b,\"Receipts of others over the larger of $5,000 and 1% of line 13\",0,0,0,0,201,201",
        "III,8,Public support (line 6 less line 7c),,,,,,10503",
        "III,13,\"Total support (lines 9, 10c, 11 and 12)\",1011,1001,1000,1000,6713,10725",
        "III,15,Public support percentage,,,,,,97.93",
    };
    expectRecords(sheet, records);
    EXPECT_EQ(sheet.thisYear.exactCents[FormLineII1][4], 150050);
    EXPECT_EQ(sheet.thisYear.exactCents[FormLineII1][worksheetColumnF], 550300);
    EXPECT_EQ(sheet.thisYear.exactCents[FormLineII5][worksheetColumnF], 39002);
    EXPECT_EQ(sheet.thisYear.overTwoPercent.at(0).limit, 11048);
    EXPECT_EQ(columnF(computeWhole(), FormLineII5), 39000);
    EXPECT_EQ(columnF(compute(), FormLineII5), 39004);

    // Every amount entered is whole dollars, and every line of five years
    // foots across.
    for (unsigned line = 0; line < FormLineCount; ++line) {
        const WorksheetCell_t* cells = sheet.thisYear.lines[line];
        long across = 0;
        for (int c = 0; c < worksheetColumns; ++c) {
            if (cells[c].kind != CellAmount) continue;
            EXPECT_EQ(cells[c].value % 100, 0) << worksheetLineText(static_cast<FormLine_t>(line)).number;
            if (c < worksheetColumnF) across += cells[c].value;
        }
        if (cells[0].kind == CellAmount) {
            EXPECT_EQ(cells[worksheetColumnF].value, across) << worksheetLineText(static_cast<FormLine_t>(line)).number;
        }
    }
    // The grid shows the amounts without cents, the statements with them.
    std::string section = wholeDollarSection();
    EXPECT_TRUE(hasLine(section, "!     1        1,001        1,001        1,000        1,000        1,501        "
                                 "5,503  Gifts, grants, contributions and membership fees received"))
        << section;
    EXPECT_TRUE(
        hasLine(section, "!   Ann Ash                                          500.50       110.48       390.02"))
        << section;
    EXPECT_TRUE(
        hasLine(section, "!   Line 5                                                                        390"))
        << section;
}

// tests/fixtures/worksheet/rounding_box.tsv: a charity's 100.49 and rentals'
// 200.50.  In cents 3 x 100.49 = 301.47 is at least (and more than) 300.99:
// 16a and 19a.  Entered, 100 and 201: 300 is under 301, so 17a (33.22% is
// at least 10%) and 20, each with a note.
TEST_F(WholeDollarsTest, RoundingMovesABoxAcrossOneThird) {
    readList("rounding_box.tsv");
    EXPECT_EQ(checkedBoxes(compute()), "II.16a III.19a");
    Worksheet_t sheet = computeWhole();
    EXPECT_EQ(checkedBoxes(sheet), "II.17a III.20");
    EXPECT_EQ(sheet.exactCentsBox[WorksheetPartII], FormLineII16a);
    EXPECT_EQ(sheet.exactCentsBox[WorksheetPartIII], FormLineIII19a);
    EXPECT_EQ(columnF(sheet, FormLineII14), 3322);
    std::string section = wholeDollarSection();
    for (const char* line : {"! In whole dollars Part II checks box 17a, where the exact cents check box 16a.",
                             "! In whole dollars Part III checks box 20, where the exact cents check box 19a."})
        EXPECT_TRUE(hasLine(section, line)) << line << "\n" << section;

    // No note where the boxes agree.
    freshCase();
    readList("whole_dollars.tsv");
    EXPECT_EQ(wholeDollarSection().find("where the exact cents"), std::string::npos);
}

// The trend points in whole dollars are the worksheets of their years in
// whole dollars: rounding_box.tsv in 2025 has Part II at 33.22%, box 17a.
TEST_F(WholeDollarsTest, TrendPointsAreInWholeDollars) {
    readList("rounding_box.tsv");
    std::vector<WorksheetTrendPoint_t> points = worksheetTrendPoints(-1, WorksheetWholeDollars);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].partII14.value, 3322);
    EXPECT_EQ(points[0].partIIbox, FormLineII17a);
    EXPECT_EQ(points[0].partIIIbox, FormLineIII20);
    EXPECT_EQ(worksheetTrendPoints(-1)[0].partIIbox, FormLineII16a);
}

} // namespace
