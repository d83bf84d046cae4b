// Comma-separated lists: how their bytes become records, numbered by the
// lines of the file, and that the lines are counted as the tab-separated
// reader (and so the viewer) counts them.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "csvlist.h"
#include "linesplitter.h"
#include "listreader.h"

namespace {

struct Record {
    std::string text; // what the classifier gets
    long number, lastNumber;
    size_t length = 0, nulAt = 0; // length 0: the text's own
    RecordDefect_t defect = RecordWhole;
    bool operator==(const Record& o) const {
        return text == o.text && number == o.number && lastNumber == o.lastNumber && length == o.length &&
               nulAt == o.nulAt && defect == o.defect;
    }
};

std::ostream& operator<<(std::ostream& out, const Record& r) {
    return out << "{\"" << r.text << "\", lines " << r.number << "-" << r.lastNumber << ", length " << r.length
               << ", NUL at " << r.nulAt << ", defect " << r.defect << "}";
}

struct Split {
    std::vector<Record> records;
    long lines;
    int error;
};

Split splitCsv(const std::string& input, int error) {
    MemoryByteSource source(input.data(), input.size(), error);
    CsvlistReader reader(source);
    Split split{{}, 0, 0};
    while (const ListRecord* p = reader.next())
        split.records.push_back({p->pText, p->number, p->lastNumber, p->length, p->nulAt, p->defect});
    split.lines = reader.lineCount();
    split.error = reader.readError();
    EXPECT_EQ(reader.next(), nullptr) << "the end stays the end";
    return split;
}

long linesOfTabReader(const std::string& input, int error) {
    MemoryByteSource source(input.data(), input.size(), error);
    LineSplitter reader(source);
    while (reader.next() != nullptr) {}
    return reader.lineCount();
}

TEST(CsvRecords, TableOfQuotingAndLines) {
    const std::string x600(600, 'x');
    const struct {
        std::string input;
        int error; // read error after the input
        std::vector<Record> records;
        long lines;
    } cases[] = {
        {"", 0, {}, 0},
        {"\n\n", 0, {}, 2},
        {"a,b,c\n", 0, {{"a\tb\tc", 1, 1}}, 1},
        {"a,b\r\nc,d\r\n", 0, {{"a\tb", 1, 1}, {"c\td", 2, 2}}, 2},
        {"a,b\rc,d\r", 0, {{"a\tb", 1, 1}, {"c\td", 2, 2}}, 2},
        {"a,1\nb,2", 0, {{"a\t1", 1, 1}, {"b\t2", 2, 2}}, 2},
        // Quotes: around a field that holds the separator, doubled inside.
        {"\"Lee, Ann\",12/25/2020,\"$1,250.00\"\n", 0, {{"Lee, Ann\t12/25/2020\t$1,250.00", 1, 1}}, 1},
        {"\"Bob \"\"B\"\" Ray\",1\n", 0, {{"Bob \"B\" Ray\t1", 1, 1}}, 1},
        {"\"\"\"\",1\n", 0, {{"\"\t1", 1, 1}}, 1},
        {"\"abc\"", 0, {{"abc", 1, 1}}, 1},
        // A line break or a tab inside quotes is a space of the field; the
        // record starts on its first line and ends on its last.
        {"\"Multi\nLine\",1\nnext,2\n", 0, {{"Multi Line\t1", 1, 2}, {"next\t2", 3, 3}}, 3},
        {"x,0\n\"a\r\nb\",1\r\nc,2\r\n", 0, {{"x\t0", 1, 1}, {"a  b\t1", 2, 3}, {"c\t2", 4, 4}}, 4},
        {"\"a\rb\",1\r", 0, {{"a b\t1", 1, 2}}, 2},
        {"\"a\tb\",1\n", 0, {{"a b\t1", 1, 1}}, 1},
        {"\"\n\n\n\",1\n", 0, {{"   \t1", 1, 4}}, 4},
        // Blank lines are no records; spaces around a field that is not
        // quoted are no part of it; a last separator makes an empty field.
        {"a,1\n\n  \r\n\tb,2\n", 0, {{"a\t1", 1, 1}, {"b\t2", 4, 4}}, 4},
        {" a , b \n", 0, {{"a\tb", 1, 1}}, 1},
        {"a,b,\n", 0, {{"a\tb\t", 1, 1}}, 1},
        {",,\n", 0, {{"\t\t", 1, 1}}, 1},
        // Semicolons, when the first line holds more of them than commas.
        {"Name;Date;Amount\nAnn;1/1/2020;\"1,5\"\n",
         0,
         {{"Name\tDate\tAmount", 1, 1}, {"Ann\t1/1/2020\t1,5", 2, 2}},
         2},
        {"a;b,c\nd;e,f\n", 0, {{"a;b\tc", 1, 1}, {"d;e\tf", 2, 2}}, 2},
        {"a;b;c,d,e\nx;y\n", 0, {{"a;b;c\td\te", 1, 1}, {"x;y", 2, 2}}, 2},
        // A byte-order mark of UTF-8 is no part of the first field.
        {"\xEF\xBB\xBFName,Date\n", 0, {{"Name\tDate", 1, 1}}, 1},
        {"\xEF\xBB\xBF", 0, {}, 0},
        // A quoted field that the end of the file cuts: the records before
        // it stay, it is handed over from its first line to the last, with
        // the fields before the open one.
        {"a,1\n\"b,2\nc,3\n", 0, {{"a\t1", 1, 1}, {"", 2, 3, 0, 0, RecordUnclosedQuote}}, 3},
        {"\"abc", 0, {{"", 1, 1, 0, 0, RecordUnclosedQuote}}, 1},
        {"a,\"b\"\"", 0, {{"a", 1, 1, 0, 0, RecordUnclosedQuote}}, 1},
        // Bytes the classifier refuses, and a record beyond 510 characters.
        {std::string("a\0b,1\n", 6), 0, {{"a", 1, 1, 5, 2}}, 1},
        {x600 + ",1\n", 0, {{x600.substr(0, 510), 1, 1, 602}}, 1},
        {"\"" + x600 + "\"\n", 0, {{x600.substr(0, 510), 1, 1, 600}}, 1},
        // A read error: the record under way is not handed over.
        {"a,1\nb,2", EIO, {{"a\t1", 1, 1}}, 1},
        {"a,1\nb,2\r", EIO, {{"a\t1", 1, 1}}, 1},
        {"a,1\n\"b\nc\"", EIO, {{"a\t1", 1, 1}}, 2},
    };
    for (bool quick : {true, false}) {
        readingQuickPaths = quick;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "input \"" << c.input.substr(0, 40) << "\", error " << c.error
                                            << (quick ? "" : ", without the quick paths"));
            std::vector<Record> expected = c.records;
            for (Record& r : expected)
                if (r.length == 0) r.length = r.text.size();
            Split split = splitCsv(c.input, c.error);
            EXPECT_EQ(split.records, expected);
            EXPECT_EQ(split.lines, c.lines);
            EXPECT_EQ(split.error, c.error);
            EXPECT_EQ(split.lines, linesOfTabReader(c.input, c.error)) << "the viewer shows other lines";
        }
    }
    readingQuickPaths = true;
}

// Every record of the bytes as one text: its place, size, lines, defect
// and what the classifier gets.
std::string recordsOf(const std::string& input, int error) {
    MemoryByteSource source(input.data(), input.size(), error);
    CsvlistReader reader(source);
    std::string all;
    while (const ListRecord* p = reader.next())
        all += std::to_string(p->start) + " " + std::to_string(p->size) + " " + std::to_string(p->number) + "-" +
               std::to_string(p->lastNumber) + " " + std::to_string(p->length) + " " + std::to_string(p->nulAt) + " " +
               std::to_string(p->defect) + " [" + p->pText + "]\n";
    return all + std::to_string(reader.lineCount()) + " lines";
}

// count pieces drawn from pieces, one after another, with the seed of a
// fixed sequence.
std::string drawInput(uint32_t& seed, size_t count, const std::vector<std::string>& pieces) {
    std::string input;
    for (size_t i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        input += pieces[(seed >> 16) % pieces.size()];
    }
    return input;
}

// Lines of simple fields are split without the parser, as the parser splits
// them: on any bytes drawn from those that matter to the splitting (with a
// fixed seed), the records are the same with the quick path and without.
TEST(CsvRecords, QuickLinesSplitAsTheParserDoes) {
    const std::vector<std::string> pieces = {"a",  "bc",   ",", ";",  "\"",      "\r",
                                             "\n", "\r\n", " ", "\t", "\"x,y\"", std::string(1, '\0')};
    uint32_t seed = 2024;
    for (int round = 0; round < 20000; ++round) {
        std::string input = drawInput(seed, static_cast<size_t>(round % 30), pieces);
        SCOPED_TRACE(testing::Message() << "input of " << input.size() << " bytes, round " << round);
        readingQuickPaths = false;
        std::string parsed = recordsOf(input, round % 3 == 0 ? EIO : 0);
        readingQuickPaths = true;
        ASSERT_EQ(recordsOf(input, round % 3 == 0 ? EIO : 0), parsed);
    }
}

// A field that outgrows the parser's limit ends the list at its record,
// with the records before it kept.
TEST(CsvRecords, AFieldBeyondTheLimitEndsTheList) {
    std::string input = "a,1\nb,2\n\"" + std::string(recordFieldLimit + 10, 'x') + "\"\nc,3\n";
    Split split = splitCsv(input, 0);
    ASSERT_EQ(split.records.size(), 3u);
    EXPECT_EQ(split.records[1].text, "b\t2");
    EXPECT_EQ(split.records[2].number, 3);
    EXPECT_EQ(split.records[2].defect, RecordOverlongField);
}

// Records end only at line breaks, so on any bytes the records' lines rise,
// lie within the lines counted, and those are the lines the tab-separated
// reader counts.  The bytes are drawn from the characters that matter to
// the splitting, with a fixed seed.
TEST(CsvRecords, LinesAgreeWithTheTabReaderOnAnyBytes) {
    const std::vector<std::string> alphabet = {"a", ",", ";", "\"", "\r", "\n", " ", "\t"};
    uint32_t seed = 12345;
    for (int round = 0; round < 20000; ++round) {
        std::string input = drawInput(seed, static_cast<size_t>(round % 40), alphabet);
        std::string shown;
        for (char c : input) shown += c == '\r' ? "\\r" : c == '\n' ? "\\n" : c == '\t' ? "\\t" : std::string(1, c);
        SCOPED_TRACE(testing::Message() << "input \"" << shown << "\"");
        Split split = splitCsv(input, 0);
        long previous = 0;
        for (const Record& r : split.records) {
            ASSERT_GT(r.number, previous);
            ASSERT_GE(r.lastNumber, r.number);
            ASSERT_LE(r.lastNumber, split.lines);
            previous = r.lastNumber;
        }
        ASSERT_EQ(split.lines, linesOfTabReader(input, 0));
        ASSERT_EQ(splitCsv(input, EIO).lines, linesOfTabReader(input, EIO));
    }
}

// The file is read in large blocks: records that straddle them, their line
// breaks among them, come out whole and numbered by their lines.
TEST(CsvRecords, NumbersRecordsAcrossBlocks) {
    std::string input;
    const int records = 30000;
    for (int i = 1; i <= records; ++i)
        input +=
            "\"Donor " + std::to_string(i % 40) + "\r\nsecond line\"," + std::to_string(i) + (i % 7 ? "\r\n" : "\r");
    ASSERT_GT(input.size(), 4u * 64 * 1024);
    Split split = splitCsv(input, 0);
    ASSERT_EQ(split.records.size(), static_cast<size_t>(records));
    for (int i = 1; i <= records; ++i) {
        const Record& r = split.records[i - 1];
        ASSERT_EQ(r.number, 2 * i - 1);
        ASSERT_EQ(r.lastNumber, 2 * i);
        ASSERT_EQ(r.text, "Donor " + std::to_string(i % 40) + "  second line\t" + std::to_string(i));
    }
    EXPECT_EQ(split.lines, 2 * records);
}

} // namespace
