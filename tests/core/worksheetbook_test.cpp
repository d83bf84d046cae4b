// The worksheet written as a workbook, read back with the program's own
// spreadsheet reader: the results cached with the formulas, which a reader
// that does not recalculate shows, are the worksheet's own figures, cell by
// cell, in either unit.  (That the formulas themselves give those figures
// is tested against LibreOffice by tests/cli/libreoffice.sh.)
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bytesource.h"
#include "sheetreader.h"
#include "worksheet_support.h"

namespace {

class WorksheetBookTest : public WorksheetTest {
protected:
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
        std::string bytes = writtenBy(worksheetWriteWorkbook, sheet);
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

// A final year the worksheet is not computed for gives the sheets' titles
// and a line that says so; a file that cannot be written is a failure with
// the system's reason.
TEST_F(WorksheetBookTest, NothingComputedAndWriteFailures) {
    give("Ann", 2025, 100000);
    std::string bytes = writtenBy(worksheetWriteWorkbook, worksheetCompute(worksheetFirstFinalYear - 1, -1, 0));
    std::vector<std::string> rows = rowsOf(bytes, "Part III");
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[1], "No worksheet for the final year " + std::to_string(worksheetFirstFinalYear - 1));

    FILE* pFull = std::fopen("/dev/full", "w");
    ASSERT_NE(pFull, nullptr);
    errno = 0;
    EXPECT_FALSE(worksheetWriteWorkbook(pFull, compute()));
    EXPECT_EQ(errno, ENOSPC);
    std::fclose(pFull);
}

} // namespace
