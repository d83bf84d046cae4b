// The fixture of the worksheet tests: a fresh core per case, the final year
// 2025, and helpers that read the lists of tests/fixtures/worksheet/, compute
// the worksheet and read its lines, boxes, report section and CSV file.
#ifndef QUINDLE_TESTS_WORKSHEET_SUPPORT_H
#define QUINDLE_TESTS_WORKSHEET_SUPPORT_H

#include <cstdio>
#include <string>
#include <vector>

#include "analysis.h"
#include "linesplitter.h"
#include "listreader.h"
#include "table_support.h"
#include "test_hooks.h"
#include "worksheet.h"

using Row = std::vector<long>; // (a) to (f)

constexpr long finalYear = 2025;

class WorksheetTest : public CoreTest {
protected:
    void freshCase() {
        TearDown();
        SetUp();
    }
    // A fresh table of a publicly supported charity (never limited) and a
    // source of other income, with their amounts of 2025 (0: none).
    void charityAndOtherIncome(long charity, long otherIncome) {
        freshCase();
        bind("Arts Charity", SourceCharity);
        bind("Rentals", SourceOtherIncome);
        if (charity) give("Arts Charity", 2025, charity);
        if (otherIncome) give("Rentals", 2025, otherIncome);
    }
    static Worksheet_t compute(long firstYear = -1, long newGift = 0) {
        return worksheetCompute(finalYear, firstYear, newGift);
    }
    // The amounts of a line, (a) to (f); an empty cell reads as 0.
    static Row amounts(const WorksheetFigures_t& figures, FormLine_t line) {
        Row row;
        for (const WorksheetCell_t& cell : figures.lines[line]) row.push_back(cell.value);
        return row;
    }
    static long columnF(const Worksheet_t& sheet, FormLine_t line) {
        return sheet.thisYear.lines[line][worksheetColumnF].value;
    }
    static bool empty(const Worksheet_t& sheet, FormLine_t line) {
        return sheet.thisYear.lines[line][worksheetColumnF].kind == CellEmpty;
    }
    // The boxes of both Parts that are checked, by line number ("16a").
    static std::string checkedBoxes(const Worksheet_t& sheet) {
        std::string boxes;
        for (unsigned line = 0; line < FormLineCount; ++line) {
            const WorksheetCell_t& cell = sheet.thisYear.lines[line][worksheetColumnF];
            if (cell.kind == CellBox && cell.value == 1) {
                const FormLineText_t& text = worksheetLineText(static_cast<FormLine_t>(line));
                boxes += std::string(boxes.empty() ? "" : " ") + (text.part == WorksheetPartII ? "II." : "III.") +
                         text.number;
            }
        }
        return boxes;
    }
    std::string analyze() {
        stdoutOf([] { analysisRun(settings); });
        return reportText();
    }
    void readList(const char* name) {
        FILE* pList = std::fopen((std::string(QUINDLE_TEST_DATA "/fixtures/worksheet/") + name).c_str(), "r");
        ASSERT_NE(pList, nullptr) << name;
        stdoutOf([pList] { readDonationList(pList); });
        std::fclose(pList);
    }
    static std::string fileText(const char* name) {
        std::string text;
        FILE* pFile = std::fopen((std::string(QUINDLE_TEST_DATA "/fixtures/worksheet/") + name).c_str(), "rb");
        EXPECT_NE(pFile, nullptr) << name;
        if (pFile == nullptr) return text;
        text = streamText(pFile);
        std::fclose(pFile);
        return text;
    }
    // What is left to read of pFile.
    static std::string streamText(FILE* pFile) {
        std::string text;
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pFile)) > 0) text.append(buffer, got);
        return text;
    }
    // What write(FILE*) writes to a file, as text; write must succeed.
    template <class Write> static std::string textWrittenBy(Write write) {
        FILE* pFile = std::tmpfile();
        EXPECT_NE(pFile, nullptr);
        if (pFile == nullptr) return "";
        EXPECT_TRUE(write(pFile));
        std::rewind(pFile);
        std::string text = streamText(pFile);
        std::fclose(pFile);
        return text;
    }
    // The bytes that write writes of the sheet.
    static std::string writtenBy(bool (*write)(FILE*, const Worksheet_t&), const Worksheet_t& sheet) {
        return textWrittenBy([write, &sheet](FILE* pFile) { return write(pFile, sheet); });
    }
    // The CSV file of the sheet as text.
    static std::string csvOf(const Worksheet_t& sheet) { return writtenBy(worksheetWriteCsv, sheet); }
    // Whether the CSV file of the sheet holds each record (given without its
    // CR LF).
    static void expectRecords(const Worksheet_t& sheet, const std::vector<std::string>& records) {
        std::string csv = csvOf(sheet);
        for (const std::string& record : records) EXPECT_TRUE(hasLine(csv, record + "\r")) << record << "\n" << csv;
    }
    static std::string csvRecord(const Worksheet_t& sheet, const std::string& start) {
        return between(csvOf(sheet), "\n" + start, "\r\n").substr(1);
    }
};

#endif
