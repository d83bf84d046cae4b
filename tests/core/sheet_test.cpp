// Spreadsheet lists: cell values as the classifier reads them (numbers with
// their digits, date serial numbers in both systems, number formats that
// show dates), rows as tab-separated lines, and whole workbooks made in
// memory, read with the quick path for worksheet rows and without it: the
// same records either way, and the failures a workbook can end in.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "sheet_support.h"
#include "sheetcells.h"
#include "sheetreader.h"
#include "test_hooks.h"
#include "xlsxrows.h"

namespace {

TEST(SheetCells, NumbersKeepTheirDigits) {
    struct Case {
        const char* value;
        const char* text; // null: not a number
    } cases[] = {
        {"12.345", "12.345"},                 // read as $12.35 by the list rules, not rounded here
        {"1250", "1250"},
        {"-5", "-5"},
        {"+7", "7"},
        {"1.5E-2", "0.015"},                  // the exponent moves the point
        {"1E+3", "1000"},
        {"4.4e15", "4400000000000000"},
        {"12.345000000000001", "12.345"},    // every digit of a binary value: the decimal typed
        {"1234.5599999999999", "1234.56"},
        {"0.29999999999999999", "0.3"},
        {"0.30000000000000004", "0.30000000000000004"}, // 0.1 + 0.2, which is not 0.3
        {"12.344999999999999", "12.344999999999999"},   // nor is this 12.345
        {".5", "0.5"},
        {"5.", "5"},
        {"1E+300", nullptr},                 // more digits than an amount has: left to be refused as written
        {"1E-300", nullptr},
        {"abc", nullptr},
        {"", nullptr},
        {"-", nullptr},
        {"1.2.3", nullptr},
        {"1E", nullptr},
        {"12 ", nullptr},
    };
    for (const Case& c : cases) {
        char out[sheetNumberSize] = "untouched";
        size_t length = sheetNumberText(c.value, std::strlen(c.value), out);
        EXPECT_EQ(length, c.text ? std::strlen(c.text) : 0) << c.value;
        EXPECT_STREQ(out, c.text ? c.text : "untouched") << c.value;
    }
}

TEST(SheetCells, SerialNumbersAreDaysInEitherSystem) {
    struct Case {
        const char* serial;
        bool date1904;
        const char* date; // null: no date
    } cases[] = {
        {"1", false, "1/1/1900"},
        {"59", false, "2/28/1900"},
        {"60", false, "2/29/1900"},  // the day that never was: the classifier refuses it
        {"61", false, "3/1/1900"},
        {"0", false, "1/0/1900"},    // likewise
        {"44197", false, "1/1/2021"},
        {"44197.99999", false, "1/1/2021"}, // a time of day is no part of the date
        {"44561", false, "12/31/2021"},
        {"2958465", false, "12/31/9999"},
        {"2958466", false, nullptr},
        {"-1", false, nullptr},
        {"0", true, "1/1/1904"},
        {"42735", true, "1/1/2021"}, // 1462 days fewer than the 1900 system
        {"1", true, "1/2/1904"},
    };
    for (const Case& c : cases) {
        char out[sheetDateSize] = "untouched";
        EXPECT_EQ(sheetSerialDate(c.serial, c.date1904, out), c.date ? std::strlen(c.date) : 0) << c.serial;
        EXPECT_STREQ(out, c.date ? c.date : "untouched") << c.serial << (c.date1904 ? " (1904)" : "");
    }
    char out[sheetDateSize];
    EXPECT_TRUE(sheetIsoDate("2020-12-05T10:30:00", 19, out));
    EXPECT_STREQ(out, "12/5/2020");
    EXPECT_FALSE(sheetIsoDate("0020-12-05", 10, out)) << "a year the classifier reads otherwise stays as written";
    EXPECT_FALSE(sheetIsoDate("1899-12-31", 10, out));
    EXPECT_TRUE(sheetIsoDate("1900-01-01", 10, out)) << "the first year a date may have";
    EXPECT_STREQ(out, "1/1/1900");
    EXPECT_FALSE(sheetIsoDate("2020-12-5", 9, out));
}

TEST(SheetCells, FormatsThatShowDates) {
    struct Case {
        const char* code;
        bool date;
    } cases[] = {
        {"mm/dd/yy", true},
        {"[$-409]mmmm d, yyyy", true},
        {"yyyy\\-mm\\-dd", true},
        {"[h]:mm", true},
        {"[mm]", true}, // elapsed minutes alone
        {"[ss]", true}, // elapsed seconds alone
        {"h:mm AM/PM", true},
        {"General", false},
        {"#,##0.00", false},
        {"\"$\"#,##0.00", false},     // a quoted d or y would show text, not a date
        {"[$$-409]#,##0.00", false},
        {"[Red]0.00", false},
        {"0.00\\d", false},
        {"_(* #,##0_)", false},
        {"\"day\" 0", false},
        {"0.00E+00", false},
    };
    for (const Case& c : cases) EXPECT_EQ(sheetFormatIsDate(c.code), c.date) << c.code;
    for (long id : {14L, 17L, 22L, 45L, 47L}) EXPECT_TRUE(sheetBuiltinFormatIsDate(id)) << id;
    for (long id : {0L, 2L, 4L, 9L, 44L, 49L}) EXPECT_FALSE(sheetBuiltinFormatIsDate(id)) << id;
}

TEST(SheetCells, RowsAreTabSeparatedLines) {
    SheetRow row;
    std::string whole;
    row.keepWhole(&whole);
    row.clear();
    EXPECT_TRUE(row.empty());
    row.addCell(1, 1, "Ada\tLee", 7);            // column B: a tab for the empty A
    row.addCell(1, 1, "again", 5);               // a column already filled: the next one
    uint64_t next = row.addCell(5, 1, "", 0);    // empty cells add nothing
    EXPECT_EQ(next, 6u);
    row.addCell(6, 2, "x\r\ny", 4);              // repeated over G and H
    EXPECT_STREQ(row.text(), "\tAda Lee\tagain\t\t\t\tx  y\tx  y");
    EXPECT_EQ(whole, row.text());
    EXPECT_EQ(row.length(), std::strlen(row.text()));

    // The same cells where no whole text is kept, one said to be plain.
    SheetRow alone;
    alone.clear();
    alone.addCell(1, 1, "Ada\tLee", 7);
    alone.addCell(1, 1, "again", 5, true);
    alone.addCell(5, 1, "", 0);
    alone.addCell(6, 2, "x\r\ny", 4);
    EXPECT_STREQ(alone.text(), row.text());
    EXPECT_EQ(alone.length(), row.length());
    // Cells that fill what a record keeps to its last character, and one past it.
    alone.clear();
    alone.addCell(0, 1, std::string(500, 'a').c_str(), 500);
    alone.addCell(3, 1, "b\tc\r\nef", 7); // after two empty columns: 510 in all
    EXPECT_EQ(std::string(alone.text()), std::string(500, 'a') + "\t\t\tb c  ef");
    alone.addCell(4, 1, "d", 1);
    EXPECT_EQ(std::string(alone.text()), std::string(500, 'a') + "\t\t\tb c  ef");
    EXPECT_EQ(alone.length(), size_t{512});

    // A row far past what a record keeps: its length counted, not written.
    row.keepWhole(nullptr);
    row.clear();
    row.addCell(0, 1, "Ada", 3);
    row.addCell(0, 2000000000, "xy", 2); // each a tab and two characters
    EXPECT_EQ(std::strlen(row.text()), recordTextLimit);
    EXPECT_EQ(row.length(), uint64_t{3} + uint64_t{2000000000} * 3);
    row.clear();
    row.addCell(uint64_t{1} << 40, 1, "far", 3); // a column past every sheet: tabs counted
    EXPECT_EQ(row.length(), (uint64_t{1} << 40) + 3);
    EXPECT_EQ(std::string(row.text()), std::string(recordTextLimit, '\t'));
}

// Records of a workbook read both ways, which must agree.
std::string readBothWays(const WorkbookParts& parts, SheetKind_t kind) {
    std::string bytes = workbookZip(parts);
    std::string quick = sheetRecords(bytes, kind, true);
    EXPECT_EQ(quick, sheetRecords(bytes, kind, false)) << "the quick path and expat differ";
    return quick;
}

class SheetWorkbook : public CoreTest {};

TEST_F(SheetWorkbook, XlsxCellsAsTheWorkbookHoldsThem) {
    const std::string strings =
        "<si><t>Ada Lovelace</t></si>"
        "<si><r><t>Bob </t></r><r><rPr><b/></rPr><t>Builder</t></r><rPh sb=\"0\" eb=\"1\"><t>phonetic</t></rPh></si>"
        "<si><t xml:space=\"preserve\"> Amount </t></si>"
        "<si><t>Dee\tDee\nJr</t></si>"; // a tab and a line feed: spaces in the row
    const std::string styles =
        "<numFmts><numFmt numFmtId=\"164\" formatCode=\"dd&quot;.&quot;mm&quot;.&quot;yyyy\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"&quot;$&quot;#,##0.00\"/></numFmts>"
        "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
        "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/></cellXfs>";
    struct Case {
        const char* rows;
        const char* records;
    } cases[] = {
        // shared strings (rich text joined, phonetic runs left out), a date
        // by a built-in and by a custom format, money not a date
        {"<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>44197</v></c>"
         "<c r=\"C1\" s=\"3\"><v>1250.5</v></c></row>"
         "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\" s=\"2\"><v>44198.5</v></c><c r=\"C2\"><v>12.345</v></c></row>",
         "1: Ada Lovelace\t1/1/2021\t1250.5\n2: Bob Builder\t1/2/2021\t12.345\nend rows 2, error 0"},
        // inline strings, a formula's text and number, a truth value, an
        // error value, a number with an exponent, a text that is a date
        {"<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>Cy &amp; Co</t></is></c>"
         "<c r=\"B3\" t=\"str\"><f>TEXT(1,\"x\")</f><v>3/4/2021</v></c><c r=\"C3\"><f>20*2.5</f><v>50</v></c>"
         "<c r=\"D3\" t=\"b\"><v>1</v></c><c r=\"E3\" t=\"e\"><v>#DIV/0!</v></c><c r=\"F3\"><v>1.5E-2</v></c></row>",
         "3: Cy & Co\t3/4/2021\t50\tTRUE\t#DIV/0!\t0.015\nend rows 3, error 0"},
        // cells placed by reference (an empty column kept), rows without
        // a number or out of order, empty rows and cells, a formula never
        // calculated
        {"<row r=\"2\"><c r=\"C2\"><v>7</v></c><c r=\"A2\" t=\"s\"><v>2</v></c></row>"
         "<row><c><v>1</v></c><c><v>2</v></c></row>"
         "<row r=\"1\"><c r=\"A1\"><f>1+1</f></c></row><row r=\"9\"/><row r=\"10\"><c r=\"B10\"/></row>"
         "<row r=\"11\"><c r=\"B11\" t=\"inlineStr\"><is><t>x\ty</t></is></c><c t=\"s\"><v>3</v></c></row>",
         "2: \t\t7\t Amount \n3: 1\t2\n11: \tx y\tDee Dee Jr\nend rows 11, error 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(readBothWays(xlsxParts(c.rows, strings, styles), SheetXlsx), c.records) << c.rows;

    // The 1904 system, as the workbook says.
    const char* dateRow = "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>42735</v></c></row>";
    EXPECT_EQ(readBothWays(xlsxParts(dateRow, strings, styles, "<workbookPr date1904=\"1\"/>"), SheetXlsx),
              "1: 1/1/2021\nend rows 1, error 0");
    EXPECT_EQ(readBothWays(xlsxParts(dateRow, strings, styles, "<workbookPr date1904=\"false\"/>"), SheetXlsx),
              "1: 12/31/2016\nend rows 1, error 0");
}

TEST_F(SheetWorkbook, QuickPathGivesWayWithoutLosingOrRepeatingRows) {
    auto gift = [](int row, const char* amount) {
        std::string r = std::to_string(row);
        return "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"inlineStr\"><is><t>Donor " + r + "</t></is></c><c r=\"B" + r +
               "\"><v>" + amount + "</v></c></row>";
    };
    std::string first = gift(1, "5") + gift(2, "6") + gift(3, "7");
    std::string rest = gift(4, "8") + gift(5, "9");
    const std::string records = "1: Donor 1\t5\n2: Donor 2\t6\n3: Donor 3\t7\n4: Donor 4\t8\n5: Donor 5\t9\nend rows 5, error 0";
    // Each of these after three rows sends the rest to expat.
    const char* turns[] = {
        "<!-- a comment -->",
        "<?pi x?>",
        "<row r=\"4\" spans=\"1:2\" x:a=\"1\"><c r=\"A4\" t=\"inlineStr\"><is><r><t>Donor 4</t></r></is></c>"
        "<c r=\"B4\"><v>8</v></c></row>",
        "<row r='4'><c r='A4' t='inlineStr'><is><t>Donor&#32;4</t></is></c><c r='B4'><v>&#x38;</v></c></row>",
        "\r\n",
    };
    EXPECT_EQ(readBothWays(xlsxParts(first + rest), SheetXlsx), records);
    for (const char* turn : turns) {
        std::string rows = std::string(turn).substr(0, 4) == "<row" ? first + turn + gift(5, "9") : first + turn + rest;
        EXPECT_EQ(readBothWays(xlsxParts(rows), SheetXlsx), records) << turn;
    }
    // Attributes whose names a shorter, empty one before them might be
    // taken for (a row the quick path reads as events, not as a plain row).
    EXPECT_EQ(readBothWays(xlsxParts("<row r=\"\" spans=\"1:1\" x=\"\" xy=\"\"><c r=\"A1\" t=\"inlineStr\"><is><t>a&amp;b</t>"
                                     "</is></c></row>"),
                           SheetXlsx),
              "1: a&b\nend rows 1, error 0");
    // Not well-formed after three rows: the three are read, then the error.
    std::string broken = readBothWays(xlsxParts(first + "<row r=\"4\"><c></row>" + rest), SheetXlsx);
    EXPECT_EQ(broken, "1: Donor 1\t5\n2: Donor 2\t6\n3: Donor 3\t7\nend rows 3, error " + std::to_string(EINVAL));
    // Nor after the rows, nor an attribute given twice, nor bytes that are no UTF-8.
    const std::string bad[] = {
        xlsxParts(first)[2].second + "<x>",
        "<worksheet><sheetData><row r=\"1\" r=\"2\"><c><v>1</v></c></row></sheetData></worksheet>",
        "<worksheet><sheetData><row r=\"1\"><c t=\"inlineStr\"><is><t>\xC3\x28</t></is></c></row></sheetData></worksheet>",
        "<worksheet><sheetData><row r=\"1\"><c><v>1</v></c></row></sheetData></worksheet><trailing/>",
    };
    for (const std::string& sheet : bad) {
        WorkbookParts parts = xlsxParts("");
        parts[2].second = sheet;
        std::string read = readBothWays(parts, SheetXlsx);
        EXPECT_NE(read.find("error " + std::to_string(EINVAL)), std::string::npos) << sheet;
    }
}

TEST_F(SheetWorkbook, LongRowsReadWhole) {
    // Rows longer than what the quick path reads at a time, one of them
    // longer than it takes at all (read by expat from there), between short
    // ones: each cut to what a record keeps, its length counted.
    auto row = [](int number, size_t size) {
        std::string r = std::to_string(number);
        return "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"str\"><v>" + std::string(size, 'x') + "</v></c></row>";
    };
    std::string rows = row(1, 3) + row(2, 200000) + row(3, 700000) + row(4, 3) + row(5, 1100000) + row(6, 3);
    std::string kept(recordTextLimit, 'x');
    EXPECT_EQ(readBothWays(xlsxParts(rows), SheetXlsx),
              "1: xxx\n2: " + kept + " [200000]\n3: " + kept + " [700000]\n4: xxx\n5: " + kept + " [" +
                  std::to_string(recordFieldLimit) + "]\n6: xxx\nend rows 6, error 0");
}

// The quick path itself takes long rows as plain rows (not giving way to
// expat), and gives way at a row far longer than its limit.
TEST_F(SheetWorkbook, QuickPathTakesLongRowsUpToItsLimit) {
    struct Seen : XmlHandler, XlsxRowSink {
        XmlStream* pStream = nullptr;
        std::vector<size_t> values; // sizes of the values of plain cells
        void startElement(const char* pName, const char**) override {
            if (std::strcmp(pName, "sheetData") == 0) {
                EXPECT_TRUE(pStream->handOff());
            }
        }
        void endElement(const char*) override {}
        void sinkRow(const char*, size_t) override {}
        void sinkCell(const char*, size_t, const char*, size_t, const char*, size_t, const char* pValue, size_t size,
                      bool hasValue) override {
            EXPECT_TRUE(hasValue);
            EXPECT_EQ(std::string(pValue, size), std::string(size, 'x'));
            values.push_back(size);
        }
        void sinkRowEnd() override {}
    };
    auto row = [](size_t size) { return "<row><c t=\"str\"><v>" + std::string(size, 'x') + "</v></c></row>"; };
    const size_t longest = XlsxRows::rowLimit - 100; // with its tags, a row the quick path surely takes
    std::string bytes =
        workbookZip(xlsxParts(row(3) + row(200000) + row(3) + row(longest) + row(3) + row(2 * XlsxRows::rowLimit)));
    MemoryByteSource source(bytes.data(), bytes.size(), 0);
    ZipArchive archive;
    ASSERT_TRUE(archive.open(source));
    Seen seen;
    XmlStream stream(archive, seen);
    seen.pStream = &stream;
    XlsxRows rows(stream, seen, &seen);
    ASSERT_TRUE(stream.begin("xl/worksheets/sheet1.xml"));
    ASSERT_EQ(stream.run(), XmlStream::XmlHandedOff);
    rows.begin();
    XlsxRows::Step step;
    while ((step = rows.next()) == XlsxRows::RowRead) {}
    EXPECT_EQ(step, XlsxRows::RowsUnsure);
    EXPECT_EQ(seen.values, (std::vector<size_t>{3, 200000, 3, longest, 3}));
}

TEST_F(SheetWorkbook, OdsCellsRepeatsAndText) {
    const std::string cells =
        "<table:table-cell office:value-type=\"string\"><text:p>Ada</text:p>"
        "<office:annotation><text:p>a note, no part of the cell</text:p></office:annotation></table:table-cell>"
        "<table:table-cell office:value-type=\"date\" office:date-value=\"2020-12-25T10:30:00\"><text:p>Dec 25</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"currency\" office:currency=\"USD\" office:value=\"12.345\"><text:p>$12.35</text:p></table:table-cell>";
    struct Case {
        const char* name;
        std::string tables;
        const char* records;
    } cases[] = {
        {"the first table, values not displays",
         "<table:table table:name=\"Gifts\"><table:table-column table:number-columns-repeated=\"3\"/>"
         "<table:table-row>" + cells + "</table:table-row></table:table><table:table table:name=\"Other\"/>",
         "1: Ada\t12/25/2020\t12.345\nend rows 1, error 0"},
        {"repeated rows and cells, empty ones only counted",
         "<table:table table:name=\"Gifts\"><table:table-row table:number-rows-repeated=\"2\">" + cells +
             "</table:table-row><table:table-row table:number-rows-repeated=\"1000000\"><table:table-cell table:number-columns-repeated=\"1024\"/></table:table-row>"
             "<table:table-header-rows><table:table-row><table:table-cell table:number-columns-repeated=\"2\"/>"
             "<table:table-cell office:value-type=\"float\" office:value=\"5\" table:number-columns-repeated=\"2\"/></table:table-row></table:table-header-rows>"
             "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell table:number-columns-repeated=\"16384\"/></table:table-row></table:table>",
         "1: Ada\t12/25/2020\t12.345\n2: Ada\t12/25/2020\t12.345\n1000003: \t\t5\t5\nend rows 1000003, error 0"},
        {"text: paragraphs, spaces, tabs, line breaks, spans, a string value, truth, percentages, covered cells",
         "<table:table table:name=\"Gifts\"><table:table-row>"
         "<table:table-cell><text:p>Lee,<text:s text:c=\"2\"/>Ann<text:tab/>B</text:p><text:p><text:span>second</text:span><text:line-break/>line</text:p></table:table-cell>"
         "<table:table-cell office:value-type=\"string\" office:string-value=\"held\"><text:p>shown</text:p></table:table-cell>"
         "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"true\"><text:p>TRUE</text:p></table:table-cell>"
         "<table:table-cell office:value-type=\"percentage\" office:value=\"0.05\"><text:p>5%</text:p></table:table-cell>"
         "<table:covered-table-cell/><table:table-cell office:value-type=\"float\" office:value=\"1E3\"/>"
         "</table:table-row></table:table>",
         "1: Lee,  Ann B second line\theld\tTRUE\t0.05\t\t1000\nend rows 1, error 0"},
        {"a table inside a cell is no part of the sheet",
         "<table:table table:name=\"Gifts\"><table:table-row><table:table-cell><table:table table:name=\"inner\">"
         "<table:table-row><table:table-cell><text:p>inner</text:p></table:table-cell></table:table-row></table:table>"
         "<text:p>outer</text:p></table:table-cell></table:table-row></table:table>",
         "1: outer\nend rows 1, error 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(readBothWays(odsParts(c.tables), SheetOds), c.records) << c.name;
}

TEST_F(SheetWorkbook, SheetsByName) {
    const std::string tables = "<table:table table:name=\"Summary\"><table:table-row><table:table-cell><text:p>total</text:p>"
                               "</table:table-cell></table:table-row></table:table><table:table table:name=\"Gifts\">"
                               "<table:table-row><table:table-cell><text:p>gift</text:p></table:table-cell></table:table-row></table:table>";
    std::string bytes = workbookZip(odsParts(tables));
    struct Case {
        const char* chosen;
        const char* records;
    } cases[] = {
        {nullptr, "1: total\nend rows 1, error 0"},
        {"Gifts", "1: gift\nend rows 1, error 0"},
        {"GIFTS", "1: gift\nend rows 1, error 0"},
        {"Gift", "end rows 0, error 0, refused"},
    };
    for (const Case& c : cases) {
        sheetChoose(c.chosen);
        EXPECT_EQ(sheetRecords(bytes, SheetOds), c.records) << (c.chosen ? c.chosen : "(first)");
    }
    sheetChoose("Gifts");
    std::vector<std::string> lines;
    MemoryByteSource source(bytes.data(), bytes.size(), 0);
    EXPECT_TRUE(sheetShownLines(source, SheetOds, lines));
    EXPECT_EQ(lines, std::vector<std::string>{"gift"});
    sheetChoose(nullptr);
}

TEST_F(SheetWorkbook, WorkbooksThatFail) {
    std::string good = workbookZip(xlsxParts("<row r=\"1\"><c><v>1</v></c></row>"));
    WorkbookParts noWorkbook = xlsxParts("");
    noWorkbook.erase(noWorkbook.begin());
    WorkbookParts doctype = odsParts("");
    doctype[2].second = "<!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><x>&b;</x>";
    struct Case {
        const char* name;
        std::string bytes;
        SheetKind_t kind;
        ZipProblem_t problem;
        const char* reason;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2), SheetXlsx, ZipDamaged,
         "the file is not a zip archive, as a workbook is; it may be damaged"},
        {"no workbook part", workbookZip(noWorkbook), SheetXlsx, ZipMissing,
         "it has no part xl/workbook.xml, which a workbook has"},
        {"entities", workbookZip(doctype), SheetOds, ZipDamaged,
         "its part content.xml declares a document type, which no workbook part does; it is not read"},
        {"encrypted content", workbookZip(odsParts("", "<manifest:encryption-data/>")), SheetOds, ZipEncrypted,
         "the workbook is encrypted with a password; save it without one"},
        {"shared string missing", workbookZip(xlsxParts("<row><c t=\"s\"><v>0</v></c></row>")), SheetXlsx, ZipDamaged,
         "its sheet refers to shared string 0, which it does not have"},
        {"no sheet", workbookZip(odsParts("")), SheetOds, ZipMissing, "the workbook has no sheet"},
    };
    for (const Case& c : cases) {
        MemoryByteSource source(c.bytes.data(), c.bytes.size(), 0);
        SheetReader reader(source, c.kind);
        while (reader.next() != nullptr) {}
        EXPECT_EQ(reader.readError(), EINVAL) << c.name;
        messagesSetInputFileName("list.xlsx", -1);
        reader.reportReadError();
        ASSERT_FALSE(testHooks.pieces.empty()) << c.name;
        EXPECT_NE(testHooks.pieces.back().text.find(c.reason), std::string::npos)
            << c.name << ": " << testHooks.pieces.back().text;
        testHooks.pieces.clear();
    }
    // A read error of the bytes in memory is told as the system's reason.
    MemoryByteSource failing(good.data(), good.size() / 2, EIO);
    SheetReader reader(failing, SheetXlsx);
    EXPECT_EQ(reader.next(), nullptr);
    EXPECT_EQ(reader.readError(), EIO);
}

// A zip bomb by its ratio, just over the limit: a sheet of 100 MiB of
// spaces deflates to about 100 KiB, and a part of 200 KiB that does not
// compress and is never read makes the file about 300 KiB, so the sheet inflates to some
// 350 times the file's size, above zipRatioLimit and below twice it.
TEST_F(SheetWorkbook, ZipBombJustOverTheRatioIsRefused) {
    static_assert(zipRatioLimit == 250, "the sizes below are chosen for this limit");
    WorkbookParts parts = xlsxParts("");
    for (auto& part : parts)
        if (part.first == "xl/worksheets/sheet1.xml") {
            size_t at = part.second.find("<sheetData>");
            ASSERT_NE(at, std::string::npos);
            part.second.insert(at + 11, std::string(size_t{100} << 20, ' '));
        }
    std::string padding(200 * 1024, '\0');
    uint32_t state = 12345; // bytes that do not compress
    for (char& c : padding) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
    parts.push_back({"docProps/pad.bin", padding});
    std::string bytes = workbookZip(parts);
    ASSERT_FALSE(bytes.empty());
    double ratio = static_cast<double>(size_t{100} << 20) / static_cast<double>(bytes.size());
    ASSERT_GT(ratio, zipRatioLimit * 1.1) << bytes.size();
    ASSERT_LT(ratio, zipRatioLimit * 1.9) << bytes.size();
    MemoryByteSource source(bytes.data(), bytes.size(), 0);
    SheetReader reader(source, SheetXlsx);
    while (reader.next() != nullptr) {}
    EXPECT_EQ(reader.readError(), EINVAL);
    messagesSetInputFileName("list.xlsx", -1);
    reader.reportReadError();
    ASSERT_FALSE(testHooks.pieces.empty());
    EXPECT_NE(testHooks.pieces.back().text.find("(a zip bomb)"), std::string::npos) << testHooks.pieces.back().text;
}

} // namespace
