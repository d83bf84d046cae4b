// The batch reader: whole files through the classifier, line numbers, the
// counts of its summary, and the shapes of file that spreadsheets write.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "form990data.h"
#include "form990data_internal.h"
#include "messages.h"
#include "readline.h"
#include "reader_support.h"
#include "test_hooks.h"

namespace {

class ReaderTest : public CoreTest {
protected:
    // Reads tests/fixtures/readline/<name> as a batch run does and returns
    // what reached the report file.
    std::string readFixture(const char* name) {
        std::string path = std::string(QUINDLE_TEST_DATA) + "/fixtures/readline/" + name;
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

TEST_F(ReaderTest, ReadsALongLineInPiecesOf511Characters) {
    std::string x89(89, 'x');
    EXPECT_EQ(readFixture("long_line.tsv"),
              "long_line.tsv:1 Expected fields not found in the first 150 characters of the input line.\n"
              "long_line.tsv:2 Name field " + x89 + " with no other fields on line: " + x89 + "\n"
              "long_line.tsv:3 An amount of exactly zero is unexpected for a source of revenue.\n"
              "!        1 funding amounts seen\n"
              "!        1 line with unexpected format\n"
              "!        4 lines read\n");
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
// lines among them, must come out as a line read of 511 characters gives
// them.
TEST_F(ReaderTest, NumbersLinesAcrossLargeFilesAsALineReadDoes) {
    FILE* pFile = std::tmpfile();
    ASSERT_NE(pFile, nullptr);
    long expectedCents = 0;
    int fundingLines = 0;
    for (int i = 1; i <= 12000; ++i) {
        if (i % 997 == 0) {
            std::fprintf(pFile, "! %s\n", std::string(500 + i % 300, '-').c_str()); // one or two pieces
        } else {
            std::fprintf(pFile, "Donor %d\t1/2/2021\t%d\n", i % 40, i);
            expectedCents += 100L * i;
            ++fundingLines;
        }
    }
    std::fprintf(pFile, "Donor 1\t1/2/2021\t7"); // no line feed at the end
    expectedCents += 700;
    ++fundingLines;
    std::rewind(pFile);
    long pieces = 0;
    char line[512];
    while (std::fgets(line, sizeof line, pFile) != nullptr) ++pieces;
    ASSERT_GT(std::ftell(pFile), 4 * 64 * 1024);
    std::rewind(pFile);

    readDonationList(pFile);
    std::fclose(pFile);
    long credited = 0;
    for (unsigned i = 0; i < numberOfDonors; ++i) credited += allDonors[i].yearTotals[121];
    EXPECT_EQ(credited, expectedCents);
    std::string report = reportText();
    EXPECT_NE(report.find("!        " + std::to_string(fundingLines) + " funding amounts seen\n"), std::string::npos);
    EXPECT_NE(report.find("!        " + std::to_string(pieces) + " lines read\n"), std::string::npos) << pieces;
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
