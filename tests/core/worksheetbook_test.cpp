// The worksheet written as a workbook, read back with the program's own
// spreadsheet reader: the results cached with the formulas, which a reader
// that does not recalculate shows, are the worksheet's own figures, cell by
// cell, in either unit, and Schedule B's sheet holds its rule's figures and
// its contributors as its CSV file lists them.  (That the formulas themselves give those figures
// is tested against LibreOffice by tests/cli/libreoffice.sh.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "bytesource.h"
#include "persons.h"
#include "reader_support.h"
#include "scheduleb.h"
#include "sheetreader.h"
#include "worksheet_support.h"
#include "ziparchive.h"

namespace {

class WorksheetBookTest : public WorksheetTest {
protected:
    // The workbook of the sheet, with its Schedule B when given.
    static std::string bookOf(const Worksheet_t& sheet, const ScheduleB_t& scheduleB = ScheduleB_t{}) {
        return textWrittenBy([&](FILE* pFile) { return worksheetWriteWorkbook(pFile, sheet, scheduleB); });
    }
    // Whether each cell of a sheet holds a formula, by its reference
    // ("H7"), from the sheet's XML (xl/worksheets/sheetN.xml).
    static std::map<std::string, bool> formulaCells(const std::string& bytes, int sheet) {
        MemoryByteSource source(bytes.data(), bytes.size(), 0);
        ZipArchive archive;
        std::string xml;
        char buffer[4096];
        long got = 0;
        std::string name = "xl/worksheets/sheet" + std::to_string(sheet) + ".xml";
        EXPECT_TRUE(archive.open(source) && archive.openMember(name.c_str())) << name;
        while ((got = archive.read(buffer, sizeof buffer)) > 0) xml.append(buffer, static_cast<size_t>(got));
        std::map<std::string, bool> cells;
        static const std::regex cell("<c r=\"([A-Z]+[0-9]+)\"[^>]*?(/>|>(.*?)</c>)");
        for (auto it = std::sregex_iterator(xml.begin(), xml.end(), cell); it != std::sregex_iterator(); ++it)
            cells[(*it)[1]] = (*it)[3].str().find("<f>") != std::string::npos;
        return cells;
    }
    // Whether the workbook has a sheet of that name.
    static bool hasSheet(const std::string& bytes, const char* pSheet) {
        std::vector<std::string> lines;
        sheetChoose(pSheet);
        MemoryByteSource source(bytes.data(), bytes.size(), 0);
        bool found = sheetShownLines(source, SheetXlsx, lines);
        sheetChoose(nullptr);
        return found;
    }
    // The rows of the sheet named, as the viewer shows them.
    static std::vector<std::string> rowsOf(const std::string& bytes, const char* pSheet) {
        std::vector<std::string> lines;
        sheetChoose(pSheet);
        MemoryByteSource source(bytes.data(), bytes.size(), 0);
        EXPECT_TRUE(sheetShownLines(source, SheetXlsx, lines)) << pSheet;
        sheetChoose(nullptr);
        return lines;
    }
    static std::vector<std::string> cellsOf(const std::string& row) {
        std::vector<std::string> cells(1);
        for (char c : row) {
            if (c == '\t')
                cells.emplace_back();
            else
                cells.back() += c;
        }
        return cells;
    }
    // Whether the text a workbook cell holds is the worksheet cell.
    static bool holds(const std::string& text, const WorksheetCell_t& cell) {
        double number = std::strtod(text.c_str(), nullptr);
        switch (cell.kind) {
        case CellEmpty: return text.empty();
        case CellYear: return !text.empty() && number == static_cast<double>(cell.value);
        case CellAmount: return !text.empty() && std::llround(number * 100) == cell.value;
        case CellPercent: return !text.empty() && std::llround(number * 10000) == cell.value;
        case CellBox: return text == (cell.value ? "X" : "");
        }
        return false;
    }
    // Each line of each Part shown, from the row of years on, holds its
    // number, caption and figures (a) to (f).
    static void expectFigures(const Worksheet_t& sheet, const std::string& what) {
        std::string bytes = bookOf(sheet);
        for (unsigned part = 0; part < WorksheetPartCount; ++part) {
            WorksheetPart_t shown = static_cast<WorksheetPart_t>(part);
            if (!worksheetShowsPart(sheet.parts, shown)) continue;
            std::string name = std::string("Part ") + worksheetPartName(shown);
            std::vector<std::string> rows = rowsOf(bytes, name.c_str());
            size_t row = 4; // the row of years
            for (unsigned n = 0; n < FormLineCount; ++n) {
                FormLine_t line = static_cast<FormLine_t>(n);
                const FormLineText_t& text = worksheetLineText(line);
                if (text.part != shown) continue;
                ASSERT_LT(row, rows.size()) << what << ", " << name;
                std::vector<std::string> cells = cellsOf(rows[row++]);
                cells.resize(2 + worksheetColumns);
                SCOPED_TRACE(what + ", " + name + " line " + text.number + ": " + rows[row - 1]);
                if (worksheetLineFormed(line).how != FormedYears) {
                    EXPECT_EQ(cells[0], text.number);
                    EXPECT_EQ(cells[1], text.caption);
                }
                for (int c = 0; c < worksheetColumns; ++c)
                    EXPECT_TRUE(holds(cells[2 + c], sheet.thisYear.lines[line][c])) << "column " << c;
            }
        }
    }
};

// The fixtures of the worksheet tests in dollars and cents and in whole
// dollars, in a fiscal year, each Part alone, within the first five years.
TEST_F(WorksheetBookTest, CachedResultsAreTheWorksheetsFigures) {
    struct Case {
        const char* list;
        long firstYear;
        WorksheetUnit_t unit;
        ScheduleParts_t parts;
        unsigned fiscalStart;
    } cases[] = {
        {"small.tsv", -1, WorksheetCents, ScheduleBothParts, 1},
        {"small.tsv", 2022, WorksheetCents, ScheduleBothParts, 1},
        {"whole_dollars.tsv", -1, WorksheetWholeDollars, ScheduleBothParts, 1},
        {"receipts.tsv", 2015, WorksheetCents, SchedulePartII, 1},
        {"large_donor.tsv", 2015, WorksheetWholeDollars, SchedulePartIII, 1},
        {"fiscal_july.tsv", -1, WorksheetCents, ScheduleBothParts, 7},
        {"net_loss.tsv", -1, WorksheetCents, ScheduleBothParts, 1},
    };
    for (const Case& c : cases) {
        freshCase();
        settingsSetFiscalStart(c.fiscalStart);
        readList(c.list);
        Worksheet_t sheet = worksheetCompute(finalYear, c.firstYear, 0, c.unit);
        sheet.parts = c.parts;
        ASSERT_TRUE(sheet.computed) << c.list;
        expectFigures(sheet, std::string(c.list) + " from " + std::to_string(c.firstYear));
        settingsSetFiscalStart(1);
    }
}

// Only the amounts of the lists are values: every other cell of a line,
// column (f) of the lines of the lists too, holds a formula; with related
// groups, one or more, lines 5 and 7b are the worksheet's values (their
// years; 7b(f) still adds them).
TEST_F(WorksheetBookTest, EveryFigureTheFormComputesIsAFormula) {
    struct Case {
        const char* list;
        std::vector<std::string> links;
        unsigned groups;
    } cases[] = {
        {"small.tsv", {}, 0},
        {"small.tsv", {"Ann Ash\tRELATED\tBo Birch"}, 1},
        {"related.tsv", {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " and " + std::to_string(c.links.size()) + " more links");
        freshCase();
        readList(c.list);
        readLines(c.links);
        personsSettle();
        ASSERT_EQ(personsGroupCount(), c.groups);
        bool related = c.groups > 0;
        std::string bytes = bookOf(compute());
        for (unsigned part = 0; part < WorksheetPartCount; ++part) {
            std::map<std::string, bool> cells = formulaCells(bytes, static_cast<int>(part) + 1);
            unsigned row = 5; // the row of years, numbered from 1
            for (unsigned n = 0; n < FormLineCount; ++n) {
                FormLine_t line = static_cast<FormLine_t>(n);
                if (worksheetLineText(line).part != part) continue;
                WorksheetFormation_t how = worksheetLineFormed(line).how;
                for (int c = 0; c < worksheetColumns; ++c) {
                    std::string at = std::string(1, static_cast<char>('C' + c)) + std::to_string(row);
                    auto found = cells.find(at);
                    if (found == cells.end()) continue;
                    bool listed = how == FormedYears || how == FormedKindsOverWindow ||
                                  ((how == FormedFromKinds || how == FormedFromKindsNoLoss ||
                                    how == FormedFromDisqualified) && c != worksheetColumnF) ||
                                  (related && how == FormedOverTwoPercent) ||
                                  (related && how == FormedOverOnePercent && c != worksheetColumnF);
                    EXPECT_EQ(found->second, !listed) << "Part " << worksheetPartName(static_cast<WorksheetPart_t>(part))
                                                      << " line " << worksheetLineText(line).number << " cell " << at;
                }
                ++row;
            }
        }
    }
}

// The names sheet: the excesses cached under "Line 5: over 2%" add up to
// line 5 and those under "Line 7b: YEAR" to that year's column of line 7b,
// and the years of the amounts' headings are those of the Parts' columns.
// A payer related to a substantial contributor has 7b cells only for the
// years before the contributor's, and says why.
TEST_F(WorksheetBookTest, NamesSheetsExcessesAddUpToLines5And7b) {
    for (const char* list : {"small.tsv", "receipts.tsv", "large_donor.tsv", "related_payer.tsv"}) {
        SCOPED_TRACE(list);
        freshCase();
        readList(list);
        personsSettle();
        Worksheet_t sheet = compute();
        std::vector<std::string> rows = rowsOf(bookOf(sheet), "Names");
        ASSERT_GT(rows.size(), 4u);
        std::vector<std::string> headings = cellsOf(rows[3]);
        std::map<std::string, long> sums;
        for (size_t row = 4; row < rows.size(); ++row) {
            std::vector<std::string> cells = cellsOf(rows[row]);
            if (cells[0] == "Smith Shop") {
                EXPECT_EQ(cells[2], "related to John Smith, since 2023");
                EXPECT_EQ(cells.size(), 12u) << rows[row]; // to the 7b cells of 2021 and 2022
            }
            for (size_t c = 0; c < cells.size() && c < headings.size(); ++c)
                sums[headings[c]] += std::llround(std::strtod(cells[c].c_str(), nullptr) * 100);
        }
        EXPECT_EQ(sums["Line 5: over 2%"], sheet.thisYear.lines[FormLineII5][worksheetColumnF].value);
        for (int c = 0; c < windowYears; ++c) {
            long year = sheet.thisYear.lines[FormLineIIIyear][c].value;
            EXPECT_NE(std::find(headings.begin(), headings.end(), "(" + std::string(1, static_cast<char>('a' + c)) +
                                                                      ") " + std::to_string(year)),
                      headings.end());
            EXPECT_EQ(sums["Line 7b: " + std::to_string(year)], sheet.thisYear.lines[FormLineIII7b][c].value) << year;
        }
    }
}

// A final year the worksheet is not computed for gives the sheets' titles
// and a line that says so; a file that cannot be written is a failure with
// the system's reason.
TEST_F(WorksheetBookTest, NothingComputedAndWriteFailures) {
    give("Ann", 2025, 100000);
    std::string bytes = bookOf(worksheetCompute(worksheetFirstFinalYear - 1, -1, 0));
    std::vector<std::string> rows = rowsOf(bytes, "Part III");
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[1], "No worksheet for the final year " + std::to_string(worksheetFirstFinalYear - 1));

    FILE* pFull = std::fopen("/dev/full", "w");
    ASSERT_NE(pFull, nullptr);
    errno = 0;
    EXPECT_FALSE(worksheetWriteWorkbook(pFull, compute(), ScheduleB_t{}));
    EXPECT_EQ(errno, ENOSPC);
    std::fclose(pFull);
}

// Schedule B's sheet: line 1h, 2% of it rounded up to the cent, the
// special rule, the threshold and the answer to Part IV line 2 (cached
// results of the formulas), then the contributors, numbered, largest first,
// with the CSV file's totals (whole dollars rounded).  Beside them, a donor
// of $7,000, four gifts of $1,000 (no total over $5,000) and a county whose
// gift keeps the organisation a 33 1/3% one.  No sheet when nobody is
// listed, nor when Schedule B was not computed.
TEST_F(WorksheetBookTest, ScheduleBSheetHoldsTheRuleAndTheContributorsOfItsCsvFile) {
    struct Case {
        const char* what;
        long county, investment, contributions;
        WorksheetUnit_t unit;
        ScheduleParts_t parts;
        const char* special;
    } cases[] = {
        // 2% of $411,000.50 is $8,220.01: the county alone.
        {"special, 2% over $5,000", 40000000, 0, -1, WorksheetCents, ScheduleBothParts, "Yes"},
        // 2% of $350,000.01 is $7,000.0002, rounded up to $7,000.01.
        {"special, 2% rounded up", 40000000, 0, 35000001, WorksheetCents, ScheduleBothParts, "Yes"},
        // Line 1h $111,001: 2% is $2,220.02; totals rounded to the dollar.
        {"special, 2% under $5,000", 10000050, 0, -1, WorksheetWholeDollars, ScheduleBothParts, "Yes"},
        {"general, Part III alone", 40000000, 0, -1, WorksheetCents, SchedulePartIII, "No (Part III is filed)"},
        {"Part II alone", 40000000, 0, 30000000, WorksheetWholeDollars, SchedulePartII, "Yes"},
        // Investment income of $2,000,000 leaves support under 10%: box 18.
        {"general, box 18", 0, 200000000, -1, WorksheetCents, ScheduleBothParts, "No"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase();
        bind("County", SourceGovernment);
        bind("Bank", SourceInvestment);
        if (c.county) give("County", 2025, c.county);
        if (c.investment) give("Bank", 2025, c.investment);
        give("Big, \"Donor\"", 2025, 700050);
        for (int i = 0; i < 4; ++i) give("Small Donor", 2025, 100000);
        Worksheet_t sheet = worksheetCompute(finalYear, -1, 0, c.unit);
        sheet.parts = c.parts;
        ScheduleB_t scheduleB = scheduleBCompute(sheet, c.contributions, c.parts);
        ASSERT_FALSE(scheduleB.contributors.empty());
        std::vector<std::string> rows = rowsOf(bookOf(sheet, scheduleB), "Schedule B");
        ASSERT_GT(rows.size(), 9 + scheduleB.contributors.size());
        EXPECT_EQ(rows[0], "Schedule B (Schedule of Contributors), 2025");
        auto figure = [&rows](size_t row) { return cellsOf(rows[row]).at(2); };
        auto cents = [](const std::string& text) { return std::llround(std::strtod(text.c_str(), nullptr) * 100); };
        EXPECT_EQ(cents(figure(2)), scheduleB.line1h);
        EXPECT_EQ(cents(figure(3)), scheduleB.twoPercent);
        EXPECT_EQ(figure(4), c.special);
        EXPECT_EQ(cents(figure(5)), scheduleB.threshold);
        EXPECT_EQ(figure(6), "Yes");
        EXPECT_EQ(rows[8], "No.\tName\tTotal");
        size_t row = 9;
        for (const ScheduleBContributor_t& entry : scheduleB.contributors) {
            std::vector<std::string> cells = cellsOf(rows[row]);
            ASSERT_EQ(cells.size(), 3u) << rows[row];
            EXPECT_EQ(cells[0], std::to_string(row - 8));
            EXPECT_EQ(cells[1], allDonors[entry.donor].donorName);
            EXPECT_EQ(cents(cells[2]), c.unit == WorksheetWholeDollars ? worksheetWholeDollars(entry.total) : entry.total)
                << cells[1];
            ++row;
        }
        EXPECT_EQ(rows[row], "") << "the list ends with its last contributor";
    }

    freshCase();
    give("Small Donor", 2025, 499999);
    Worksheet_t sheet = compute();
    ScheduleB_t nobody = scheduleBCompute(sheet, -1, ScheduleBothParts);
    ASSERT_TRUE(nobody.computed);
    EXPECT_TRUE(hasSheet(bookOf(sheet, nobody), "Names"));
    EXPECT_FALSE(hasSheet(bookOf(sheet, nobody), "Schedule B")) << "nobody listed";
    give("Large Donor", 2025, 500000);
    EXPECT_FALSE(hasSheet(bookOf(compute()), "Schedule B")) << "Schedule B not computed";
    EXPECT_TRUE(hasSheet(bookOf(compute(), scheduleBCompute(compute(), -1, ScheduleBothParts)), "Schedule B"));
}

} // namespace
