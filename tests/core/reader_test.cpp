// The batch reader: whole files through the classifier, line numbers, the
// counts of its summary, and the shapes of file that spreadsheets write.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analysis.h"
#include "donortable_internal.h"
#include "messages.h"
#include "linesplitter.h"
#include "listreader.h"
#include "reader_support.h"
#include "test_hooks.h"

namespace {

class ReaderTest : public CoreTest {
protected:
    // Reads tests/fixtures/reader/<name> as a batch run does and returns
    // what reached the report file.
    std::string readFixture(const char* name) {
        std::string path = std::string(QUINDLE_TEST_DATA) + "/fixtures/reader/" + name;
        FILE* pFile = std::fopen(path.c_str(), "r");
        EXPECT_NE(pFile, nullptr) << path;
        if (pFile == nullptr) return "";
        messagesSetInputFileName(name, -1);
        readDonationList(pFile);
        messagesSetInputFileName(nullptr, -1);
        std::fclose(pFile);
        return reportText();
    }
};

TEST_F(ReaderTest, EmptyFileGivesOnlyTheLineCount) {
    EXPECT_EQ(readFixture("empty.tsv"), "!        0 lines read\n");
}

TEST_F(ReaderTest, SummarisesEachKindOfLineInOrder) {
    EXPECT_EQ(readFixture("summary.tsv"),
              "summary.tsv:1 Ignoring line which looks like names for the columns: Name\tDate\tAmount\n"
              "!        1 funding source names associated with a keyword (type of source)\n"
              "!        2 funding amounts seen\n"
              "!        1 line with unexpected format\n"
              "!        5 lines read\n");
    EXPECT_EQ(allDonors[0].source, SourceGovernment);
    EXPECT_EQ(allDonors[0].yearTotals[121], 500000);
    EXPECT_EQ(allDonors[1].yearTotals[120], 125000);
}

TEST_F(ReaderTest, CountsOddLinesButNotRefusedOnes) {
    std::string report = readFixture("counts.tsv");
    std::string summary = "!        1 funding amounts seen\n"
                          "!        4 lines with unexpected format\n"
                          "!        10 lines read\n";
    ASSERT_GE(report.size(), summary.size());
    EXPECT_EQ(report.substr(report.size() - summary.size()), summary) << report;
    EXPECT_NE(report.find("counts.tsv:7 Amount '.10' is not a valid number on line 7: Donor A\t1/2/2021\t.10\n"),
              std::string::npos);
    EXPECT_EQ(allDonors[0].totalDonations, 1000);
}

TEST_F(ReaderTest, ReadsALastLineWithoutALineFeed) {
    EXPECT_EQ(readFixture("no_final_newline.tsv"), "!        2 funding amounts seen\n"
                                                   "!        2 lines read\n");
    EXPECT_EQ(allDonors[1].totalDonations, 2000);
}

TEST_F(ReaderTest, ClassifiesALongLineOnItsFirst510CharactersAndWarnsAfter) {
    EXPECT_EQ(readFixture("long_line.tsv"),
              "long_line.tsv:1 Expected fields not found in the first 150 characters of the input line.\n"
              "long_line.tsv:1 Line is longer than 510 characters; the rest of it is ignored\n"
              "long_line.tsv:2 An amount of exactly zero is unexpected for a source of revenue.\n"
              "!        1 funding amounts seen\n"
              "!        1 line with unexpected format\n"
              "!        3 lines read\n");
}

// A memo column that takes the line past 510 characters: the amount before
// it is credited, nothing after it is taken for a line of its own.
TEST_F(ReaderTest, NothingAfterTheFirst510CharactersIsReadAsALine) {
    EXPECT_EQ(readFixture("memo_line.tsv"),
              "memo_line.tsv:1 Line is longer than 510 characters; the rest of it is ignored\n"
              "!        2 funding amounts seen\n"
              "!        2 lines read\n");
    EXPECT_EQ(numberOfDonors, 2u);
    EXPECT_STREQ(allDonors[0].donorName, "Ann Lee");
    EXPECT_EQ(allDonors[0].totalDonations, 1000);
    EXPECT_EQ(allDonors[1].totalDonations, 500);
}

TEST_F(ReaderTest, RefusesALineThatHoldsANulByte) {
    EXPECT_EQ(readFixture("nul.tsv"), "nul.tsv:1 Line holds a NUL byte at character 16; the line is not read\n"
                                      "!        1 funding amounts seen\n"
                                      "!        2 lines read\n");
    EXPECT_EQ(numberOfDonors, 1u);
    EXPECT_STREQ(allDonors[0].donorName, "Bob");
}

TEST_F(ReaderTest, DropsAByteOrderMarkBeforeTheFirstLine) {
    EXPECT_EQ(readFixture("byte_order_mark.tsv"), "!        2 funding amounts seen\n"
                                                  "!        2 lines read\n");
    EXPECT_EQ(numberOfDonors, 1u);
    EXPECT_STREQ(allDonors[0].donorName, "Donor A");
    EXPECT_EQ(allDonors[0].totalDonations, 1500);
}

TEST_F(ReaderTest, DropsAByteOrderMarkBeforeAComment) {
    EXPECT_EQ(readFixture("byte_order_mark_comment.tsv"), "!        1 lines read\n");
}

TEST_F(ReaderTest, TakesCarriageReturnsAsTheEndOfALine) {
    EXPECT_EQ(readFixture("crlf.tsv"),
              "crlf.tsv:1 Ignoring line which looks like names for the columns: Name\tDate\tAmount\r\n"
              "!        1 funding source names associated with a keyword (type of source)\n"
              "!        1 funding amounts seen\n"
              "!        1 line with unexpected format\n"
              "!        3 lines read\n");
    EXPECT_EQ(allDonors[0].source, SourceGovernment);
    EXPECT_EQ(allDonors[0].totalDonations, 125000);
}

// The file is read in large blocks: lines that straddle the blocks, long
// lines among them, must come out as the lines of the file.
TEST_F(ReaderTest, NumbersTheLinesOfLargeFilesAsTheFileHasThem) {
    FILE* pFile = std::tmpfile();
    ASSERT_NE(pFile, nullptr);
    long expectedCents = 0;
    int fundingLines = 0, longLines = 0;
    for (int i = 1; i <= 12000; ++i) {
        if (i % 997 == 0) {
            size_t dashes = 500 + i % 300; // the line is 2 characters longer
            std::fprintf(pFile, "! %s\n", std::string(dashes, '-').c_str());
            if (dashes + 2 > recordTextLimit) ++longLines;
        } else {
            std::fprintf(pFile, "Donor %d\t1/2/2021\t%d\n", i % 40, i);
            expectedCents += 100L * i;
            ++fundingLines;
        }
    }
    std::fprintf(pFile, "Donor 1\t1/2/2021\t7"); // no line feed at the end
    expectedCents += 700;
    ++fundingLines;
    ASSERT_GT(std::ftell(pFile), 4 * 64 * 1024);
    std::rewind(pFile);

    readDonationList(pFile);
    std::fclose(pFile);
    long credited = 0;
    for (unsigned i = 0; i < numberOfDonors; ++i) credited += allDonors[i].yearTotals[121];
    EXPECT_EQ(credited, expectedCents);
    ASSERT_GT(longLines, 0);
    EXPECT_EQ(messagesWarningCount, longLines);
    std::string report = reportText();
    EXPECT_NE(report.find("!        " + std::to_string(fundingLines) + " funding amounts seen\n"), std::string::npos);
    EXPECT_NE(report.find("!        12001 lines read\n"), std::string::npos);
}

// A stream whose reads fail after a number of bytes, as a failing disk or a
// network share would make them: made with fopencookie, so that the reader
// reads it through stdio.
struct FailingStream {
    std::string bytes;
    size_t goodBytes;
    size_t at = 0;
    static ssize_t read(void* pCookie, char* pBuffer, size_t size) {
        FailingStream& stream = *static_cast<FailingStream*>(pCookie);
        if (stream.at >= stream.goodBytes) {
            errno = EIO;
            return -1;
        }
        size_t n = std::min(size, stream.goodBytes - stream.at);
        std::memcpy(pBuffer, stream.bytes.data() + stream.at, n);
        stream.at += n;
        return static_cast<ssize_t>(n);
    }
};

TEST_F(ReaderTest, AReadErrorIsReportedAndTheLinesBeforeItStay) {
    FailingStream stream{"Ada\t1/1/2021\t5\nBob\t1/1/2021\t7\nCarol\t1/1/2021\t1234.00\nDan\t1/1/2021\t1\n", 0};
    stream.goodBytes = stream.bytes.find("34.00"); // inside line 3
    cookie_io_functions_t functions = {FailingStream::read, nullptr, nullptr, nullptr};
    FILE* pFile = fopencookie(&stream, "r", functions);
    ASSERT_NE(pFile, nullptr);
    messagesSetInputFileName("share.tsv", -1);
    readDonationList(pFile);
    std::fclose(pFile);
    EXPECT_EQ(reportText(), "? ERROR: Reading share.tsv failed at line 3: " + std::string(std::strerror(EIO)) +
                                "\n"
                                "!        2 funding amounts seen\n"
                                "!        2 lines read\n");
    EXPECT_EQ(numberOfDonors, 2u) << "the cut line is not credited";
    EXPECT_EQ(messagesErrorCount, 1);
}

// How bytes are split into lines, at the edges: line breaks of every
// platform, the 510 characters that are classified, NUL bytes, a byte-order
// mark, the end of the input with and without a read error, and lines
// around the 64 bytes that the quick path takes in at once.  Each case is
// split with the quick paths and without them.
struct SplitLine {
    std::string text; // what the classifier gets
    size_t length, start, size, nulAt;
    bool operator==(const SplitLine& o) const {
        return text == o.text && length == o.length && start == o.start && size == o.size && nulAt == o.nulAt;
    }
};

std::ostream& operator<<(std::ostream& out, const SplitLine& line) {
    return out << "{\"" << line.text << "\" (" << line.text.size() << "), length " << line.length << ", start "
               << line.start << ", size " << line.size << ", NUL at " << line.nulAt << "}";
}

TEST(LineSplitting, TableOfEdges) {
    const std::string x510(510, 'x'), x511(511, 'x'), x62(62, 'x'), x63(63, 'x'), x64(64, 'x');
    const struct {
        std::string input;
        int error; // read error after the input
        std::vector<SplitLine> lines;
    } cases[] = {
        {"", 0, {}},
        {"a\nb", 0, {{"a", 1, 0, 1, 0}, {"b", 1, 2, 1, 0}}},
        {"a\n\n", 0, {{"a", 1, 0, 1, 0}, {"", 0, 2, 0, 0}}},
        {"a\r\nb\r", 0, {{"a\r", 1, 0, 2, 0}, {"b\r", 1, 3, 2, 0}}},
        {"a\rb\r\r\n", 0, {{"a", 1, 0, 1, 0}, {"b", 1, 2, 1, 0}, {"\r", 0, 4, 1, 0}}},
        {"\xEF\xBB\xBF"
         "a\n",
         0,
         {{"a", 1, 3, 1, 0}}},
        {"a\n\xEF\xBB\xBF", 0, {{"a", 1, 0, 1, 0}, {"\xEF\xBB\xBF", 3, 2, 3, 0}}},
        {x510 + "\n", 0, {{x510, 510, 0, 510, 0}}},
        {x510 + "\r\n", 0, {{x510 + "\r", 510, 0, 511, 0}}},
        {x510, 0, {{x510, 510, 0, 510, 0}}},
        {x511 + "\n", 0, {{x510, 511, 0, 511, 0}}},
        {x511 + "\r\nb", 0, {{x510, 511, 0, 512, 0}, {"b", 1, 513, 1, 0}}},
        {x511 + "\rb", 0, {{x510, 511, 0, 511, 0}, {"b", 1, 512, 1, 0}}},
        {std::string(600, 'x') + "\r", 0, {{x510, 600, 0, 601, 0}}},
        {std::string(70000, 'x') + "\nb", 0, {{x510, 70000, 0, 70000, 0}, {"b", 1, 70001, 1, 0}}},
        {std::string("a\0b\nc", 5), 0, {{"a", 3, 0, 3, 2}, {"c", 1, 4, 1, 0}}},
        {std::string(600, 'x') + '\0' + "\n", 0, {{x510, 601, 0, 601, 601}}},
        {"a\nbc", EIO, {{"a", 1, 0, 1, 0}}},
        {"a\nb\r", EIO, {{"a", 1, 0, 1, 0}}},
        {std::string(700, 'x'), EIO, {}},
        {std::string(700, 'x') + "\n", EIO, {{x510, 700, 0, 700, 0}}},
        {x63 + "\n" + x64 + "\n", 0, {{x63, 63, 0, 63, 0}, {x64, 64, 64, 64, 0}}},
        {x62 + "\r\n" + x63 + "\r\n", 0, {{x62 + "\r", 62, 0, 63, 0}, {x63 + "\r", 63, 64, 64, 0}}},
        {x62 + "\ra\n", 0, {{x62, 62, 0, 62, 0}, {"a", 1, 63, 1, 0}}},
        {"a\rb\r\nc\n", 0, {{"a", 1, 0, 1, 0}, {"b\r", 1, 2, 2, 0}, {"c", 1, 5, 1, 0}}},
        {x62 + std::string("\0\n", 2), 0, {{x62, 63, 0, 63, 63}}},
        {std::string("\0\r\n", 3), 0, {{"", 1, 0, 2, 1}}},
        {"\n\n\n", 0, {{"", 0, 0, 0, 0}, {"", 0, 1, 0, 0}, {"", 0, 2, 0, 0}}},
        {"a\n" + x63, 0, {{"a", 1, 0, 1, 0}, {x63, 63, 2, 63, 0}}},
        {"a\n" + x63, EIO, {{"a", 1, 0, 1, 0}}},
    };
    for (bool quick : {true, false}) {
        readingQuickPaths = quick;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "input of " << c.input.size() << " bytes: \"" << c.input.substr(0, 20)
                                            << "\", error " << c.error << (quick ? "" : ", without the quick paths"));
            MemoryByteSource source(c.input.data(), c.input.size(), c.error);
            LineSplitter reader(source);
            std::vector<SplitLine> lines;
            while (const ListRecord* pLine = reader.next()) {
                EXPECT_EQ(pLine->number, static_cast<long>(lines.size()) + 1);
                lines.push_back({pLine->pText, pLine->length, pLine->start, pLine->size, pLine->nulAt});
            }
            EXPECT_EQ(lines, c.lines);
            EXPECT_EQ(reader.readError(), c.error);
            EXPECT_EQ(reader.next(), nullptr) << "the end stays the end";
        }
    }
    readingQuickPaths = true;
}

// A source that gives its bytes a few at a time, as a pipe may, then a
// read error unless error is 0.
class DribbleSource : public ByteSource {
public:
    DribbleSource(const std::string& bytes, size_t step, int error) : bytes(bytes), step(step), error(error) {}
    long read(char* pBuffer, size_t size) override {
        if (at == bytes.size() && error != 0) {
            errno = error;
            return -1;
        }
        size_t n = std::min({size, step, bytes.size() - at});
        std::memcpy(pBuffer, bytes.data() + at, n);
        at += n;
        return static_cast<long>(n);
    }

private:
    std::string bytes;
    size_t step, at = 0;
    int error;
};

// Lists saved as UTF-16 with a byte-order mark become UTF-8; every other
// list passes unchanged.  Each case is read in one piece and a byte at a
// time, so that characters split between reads come out whole.
TEST(TextSource, TableOfEncodings) {
    using namespace std::string_literals;
    const std::string euro = "\xE2\x82\xAC", clef = "\xF0\x9D\x84\x9E", replacement = "\xEF\xBF\xBD";
    const struct {
        std::string input;
        std::string text;
    } cases[] = {
        {""s, ""},
        {"A\tB\n"s, "A\tB\n"},
        {"\xFF"s, "\xFF"}, // one byte: no mark
        {"\xFF\xFE"s, ""}, // the mark alone
        {"\xFF\xFE"
         "A\0\t\0"
         "1\0\n\0"s,
         "A\t1\n"}, // little-endian
        {"\xFE\xFF"
         "\0A\0\t\0"
         "1\0\n"s,
         "A\t1\n"}, // big-endian
        {"\xFF\xFE\xAC\x20"s, euro},
        {"\xFE\xFF\x20\xAC"s, euro},
        {"\xFF\xFE\x34\xD8\x1E\xDD"s, clef}, // a surrogate pair
        {"\xFF\xFE"
         "A\0"
         "B"s,
         "A" + replacement}, // an odd last byte
        {"\xFF\xFE\x34\xD8"
         "A\0"s,
         replacement + "A"}, // half a pair, then a letter
        {"\xFF\xFE\x1E\xDD"
         "A\0"s,
         replacement + "A"},                // the second half alone
        {"\xFF\xFE\x34\xD8"s, replacement}, // half a pair at the end
        {"\xFF\xFE\0\0"s, std::string(1, '\0')},
        {"\xEF\xBB\xBF"
         "A"s,
         "\xEF\xBB\xBF"
         "A"},                       // UTF-8 with its mark: unchanged
        {"A\xFF\xFE"s, "A\xFF\xFE"}, // a mark later is no mark
    };
    for (const auto& c : cases) {
        for (size_t step : {size_t{1}, size_t{3}, size_t{1} << 20}) {
            for (int error : {0, EIO}) {
                SCOPED_TRACE(testing::Message() << "case of " << c.input.size() << " bytes \"" << c.input << "\", step "
                                                << step << ", error " << error);
                DribbleSource raw(c.input, step, error);
                TextSource source(raw);
                std::string text;
                char buffer[4096];
                long got;
                while ((got = source.read(buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
                EXPECT_EQ(text, c.text);
                EXPECT_EQ(got, error == 0 ? 0 : -1);
                if (error != 0) {
                    EXPECT_EQ(errno, error);
                }
            }
        }
    }
}

// A long list in UTF-16 converts whole, however its reads fall.
TEST(TextSource, ConvertsALongListAcrossReads) {
    std::string utf8, utf16 = "\xFF\xFE";
    for (int i = 0; i < 40000; ++i) {
        std::string line = "Z\xC3\xB6\xE2\x82\xAC\t" + std::to_string(i) + "\n"; // Z, o with diaeresis, euro
        utf8 += line;
        utf16 += std::string("Z\0\xF6\0\xAC\x20\t\0", 8);
        for (char digit : std::to_string(i)) utf16 += std::string{digit, '\0'};
        utf16 += std::string("\n\0", 2);
    }
    for (size_t step : {size_t{4093}, size_t{65536}}) {
        DribbleSource raw(utf16, step, 0);
        TextSource source(raw);
        std::string text;
        char buffer[65536];
        long got;
        while ((got = source.read(buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
        EXPECT_TRUE(text == utf8) << "step " << step;
    }
}

// A list in UTF-16 reads as the same list in UTF-8.
TEST_F(ReaderTest, ReadsAListSavedAsUtf16) {
    FILE* pFile = std::tmpfile();
    ASSERT_NE(pFile, nullptr);
    const char utf16[] = "\xFE\xFF\0A\0d\0a\0\t\0"
                         "1\0/\0"
                         "2\0/\0"
                         "2\0"
                         "1\0\t\0"
                         "5\0\r\0\n";
    std::fwrite(utf16, 1, sizeof utf16 - 1, pFile);
    std::rewind(pFile);
    readDonationList(pFile);
    std::fclose(pFile);
    EXPECT_EQ(reportText(), "!        1 funding amounts seen\n"
                            "!        1 lines read\n");
    ASSERT_EQ(numberOfDonors, 1u);
    EXPECT_STREQ(allDonors[0].donorName, "Ada");
    EXPECT_EQ(allDonors[0].yearTotals[2021 - 1900], 500);
}

TEST_F(ReaderTest, AddsTheListsOfOneRunToOneTable) {
    readFixture("summary.tsv");
    readFixture("no_final_newline.tsv");
    EXPECT_EQ(numberOfDonors, 3u);
    EXPECT_EQ(allDonors[1].totalDonations, 126000); // Donor A from both lists
}

TEST_F(ReaderTest, ReportsAMissingFile) {
    readDonationList(nullptr);
    EXPECT_EQ(seenMessages(), (std::vector<Seen>{{kError, "No file of income sources to read"}}));
    EXPECT_EQ(reportText(), "? ERROR: No file of income sources to read\n");
}

} // namespace
