// Last year's return: its worksheet CSV file read back, columns (a) to (d)
// compared with its (b) to (e), its percentages and boxes used for last
// year's tests, and the files refused with the fault named.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "prioryear.h"
#include "settings.h"
#include "worksheet_support.h"

namespace {

class PriorYearTest : public WorksheetTest {
protected:
    void TearDown() override {
        priorYearForget();
        WorksheetTest::TearDown();
    }
    // A county and a bank giving the same each year from 2020: public
    // support of 20% (box 17a) in every window.
    static void fifthPublic() {
        bind("County", SourceGovernment);
        bind("Bank", SourceInvestment);
        for (int year = 2020; year <= 2025; ++year) {
            give("County", year, 200000);
            give("Bank", year, 800000);
        }
    }
    // The CSV file of last year's worksheet as this program writes it.
    static std::string lastYearsCsv(WorksheetUnit_t unit = WorksheetCents) {
        return csvOf(worksheetCompute(finalYear - 1, -1, 0, unit));
    }
    // text with the cell of column (0: a ... 5: f) of the record that
    // begins with start set to value.
    static std::string withCell(std::string text, const std::string& start, int column, const std::string& value) {
        size_t at = text.find("\n" + start);
        EXPECT_NE(at, std::string::npos) << start;
        if (at == std::string::npos) return text;
        size_t end = text.find('\r', at);
        // The label may be quoted with commas in it: count from the end.
        size_t cell = end;
        for (int k = 5; k >= column; --k) cell = text.rfind(',', cell - 1);
        size_t next = text.find_first_of(",\r", cell + 1);
        return text.replace(cell + 1, next - cell - 1, value);
    }
    static bool parse(const std::string& text, WorksheetFiled_t& filed) {
        MemoryByteSource source(text.data(), text.size(), 0);
        return priorYearParse(source, "last.csv", filed);
    }
    static Worksheet_t computeWith(const WorksheetFiled_t& filed, WorksheetUnit_t unit = WorksheetCents) {
        return priorYearWorksheet(finalYear, -1, 0, unit, &filed);
    }
};

// A return that agrees: nothing differs, and line 15 and 16/18 are its
// lines 14 and 15/17 (the same as recomputed).  One cell edited, in cents
// or in whole dollars: that cell is listed with both figures, and only it.
TEST_F(PriorYearTest, ColumnsAThroughDAgainstLastYearsReturn) {
    readList("small.tsv");
    Worksheet_t recomputed = compute();
    WorksheetFiled_t filed;
    ASSERT_TRUE(parse(lastYearsCsv(), filed)) << reportText();
    EXPECT_EQ(filed.finalYear, 2024);
    EXPECT_EQ(filed.unit, WorksheetCents);
    Worksheet_t sheet = computeWith(filed);
    EXPECT_TRUE(sheet.filed.used);
    EXPECT_TRUE(sheet.filed.differences.empty());
    for (FormLine_t line : {FormLineII15, FormLineIII16, FormLineIII18})
        EXPECT_EQ(columnF(sheet, line), columnF(recomputed, line)) << line;

    struct Case {
        WorksheetUnit_t unit;
        int lastYears;     // the column of last year's Part II line 1 changed: 3 (d) 2023, 4 (e) 2024
        const char* value; // its figure
        long filed;
    } cases[] = {
        {WorksheetCents, 3, "10000.00", 1000000},
        {WorksheetWholeDollars, 3, "10000", 1000000},
        {WorksheetCents, 4, "1.00", 100}, // this year's (d), the last column compared
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(parse(withCell(lastYearsCsv(c.unit), "II,1,", c.lastYears, c.value), filed)) << reportText();
        EXPECT_EQ(filed.unit, c.unit);
        Worksheet_t edited = computeWith(filed, WorksheetCents);
        ASSERT_EQ(edited.filed.differences.size(), 1u);
        const WorksheetDifference_t& difference = edited.filed.differences[0];
        EXPECT_EQ(difference.line, FormLineII1);
        EXPECT_EQ(difference.column, c.lastYears - 1); // this year's column of the same year
        EXPECT_EQ(difference.figure, recomputed.thisYear.lines[FormLineII1][c.lastYears - 1].value);
        EXPECT_EQ(difference.filed, c.filed);
    }
}

// Boxes 16b and 19b are decided on last year's filed percentages where the
// recomputed ones say otherwise: 20% each year is box 17a, yet a return
// that filed 40.00 checks 16b (and leaves 17a).  At 33.33, which one third
// rounds to, the filed box 16a decides, and the worksheet says so.  19b
// also needs last year's investment income of at most one third: 80% as
// recomputed fails it, 33.32 filed meets it, and at 33.33 the filed box
// 19a decides (not checked in that file).
TEST_F(PriorYearTest, LastYearsBoxesFollowTheFiledPercentages) {
    fifthPublic();
    EXPECT_EQ(checkedBoxes(compute()), "II.17a III.20");
    struct Case {
        const char* partII14;
        const char* box16a;
        const char* partIII15;
        const char* partIII17; // null: as written
        const char* boxes;
        bool atEdge;
        long line15; // Part II line 15 in hundredths of a percent
    } cases[] = {
        {"20.00", "", "20.00", nullptr, "II.17a III.20", false, 2000},
        {"40.00", "", "20.00", nullptr, "II.16b III.20", false, 4000},
        {"33.34", "", "34.00", nullptr, "II.16b III.20", false, 3334}, // investment income 80%
        {"33.34", "", "34.00", "33.32", "II.16b III.19b", false, 3334},
        {"33.34", "", "34.00", "33.33", "II.16b III.20", true, 3334}, // its 19a not checked
        {"33.34", "", "34.00", "33.34", "II.16b III.20", false, 3334},
        {"33.33", "X", "20.00", nullptr, "II.16b III.20", true, 3333},
        {"33.33", "", "20.00", nullptr, "II.17a III.20", true, 3333},
        {"", "", "", nullptr, "II.17a III.20", false, 0}, // no percentage filed: the test fails
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.partII14);
        std::string text = withCell(lastYearsCsv(), "II,14,", 5, c.partII14);
        text = withCell(text, "II,16a,", 5, c.box16a);
        text = withCell(text, "III,15,", 5, c.partIII15);
        if (c.partIII17) text = withCell(text, "III,17,", 5, c.partIII17);
        WorksheetFiled_t filed;
        ASSERT_TRUE(parse(text, filed)) << reportText();
        Worksheet_t sheet = computeWith(filed);
        EXPECT_EQ(checkedBoxes(sheet), c.boxes);
        EXPECT_EQ(!sheet.thisYear.decidedOnFiledBox.empty(), c.atEdge);
        EXPECT_EQ(columnF(sheet, FormLineII15), c.line15);
    }
}

// Files that are no such CSV: refused with an arguments error naming the
// file, the line and the fault.
TEST_F(PriorYearTest, MalformedFilesAreRefusedWithTheFault) {
    readList("small.tsv");
    const std::string good = lastYearsCsv();
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"empty", "", "last.csv: it is empty"},
        {"report", "! QUINDLE report\n", "line 1: its first line is not the header part,line,label,a,b,c,d,e,f"},
        {"header only", "part,line,label,a,b,c,d,e,f\r\n", "it holds no line of Part II or Part III"},
        {"amount", withCell(good, "II,8,", 2, "12x"), "Part II line 8, column (c): \"12x\" is not an amount of dollars"},
        {"box", withCell(good, "III,20,", 5, "yes"), "Part III box 20 holds \"yes\", not X or nothing"},
        {"no box there", withCell(good, "II,5,", 0, "1.00"), "Part II line 5 has no figure in column (a)"},
        {"years", withCell(good, "III,year,", 2, "1999"), "do not follow each other"},
        {"part", "part,line,label,a,b,c,d,e,f\r\nIV,1,x,,,,,,\r\n", "its part \"IV\" is not II or III"},
        {"fields", "part,line,label,a,b,c,d,e,f\r\nII,1,x,1\r\n", "it has 4 fields, not the 9"},
        {"missing line", good.substr(0, good.find("II,2,")), "it has no Part II line 2"},
        {"twice", good + "II,7,again,,,,,,\r\n", "Part II line 7 is there already, on line"},
        {"open quote", good + "\"II,1", "a quoted field is still open at the end of the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase();
        WorksheetFiled_t filed;
        EXPECT_FALSE(parse(c.text, filed));
        std::string report = reportText();
        EXPECT_NE(report.find("Last year's worksheet CSV file last.csv"), std::string::npos) << report;
        EXPECT_NE(report.find(c.message), std::string::npos) << report;
    }
}

// A return kept from a file: the analysis takes it when it is of the year
// before the final year, and otherwise refuses it as an arguments error
// naming the file and both years, recomputing last year's figures.
TEST_F(PriorYearTest, AReturnOfAnotherYearIsRefused) {
    readList("small.tsv");
    const char* pFolder = std::getenv("TMPDIR");
    std::string pattern = std::string(pFolder && *pFolder ? pFolder : P_tmpdir) + "/prioryear_test_XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    char* path = name.data();
    int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    close(descriptor);
    for (long year : {2024L, 2023L}) {
        SCOPED_TRACE(year);
        FILE* pFile = std::fopen(path, "wb");
        ASSERT_NE(pFile, nullptr);
        std::string text = csvOf(worksheetCompute(year, -1, 0));
        std::fwrite(text.data(), 1, text.size(), pFile);
        std::fclose(pFile);
        ASSERT_TRUE(priorYearTake(path));
        settings.finalYear = finalYear;
        settings.worksheet = true;
        Analysis_t analysis = analysisCompute(settings);
        EXPECT_EQ(analysis.priorYearRefused, year != 2024);
        EXPECT_EQ(analysis.worksheet.filed.used, year == 2024);
        EXPECT_EQ(reportText().find("is for the final year 2023, not 2024") != std::string::npos, year != 2024);
    }
    std::remove(path);
    EXPECT_FALSE(priorYearTake(path));
    EXPECT_EQ(priorYearReturn(), nullptr);
}

} // namespace
