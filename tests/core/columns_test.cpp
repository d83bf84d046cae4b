// Choosing the name, date and amount columns: by the captions of a list's
// first record, in either format, or with --columns, and its refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "columns.h"
#include "analysis.h"
#include "donortable_internal.h"
#include "messages.h"
#include "linesplitter.h"
#include "listreader.h"
#include "reader_support.h"
#include "test_hooks.h"

namespace {

// The fixture for the column tests; its readList helper names each input "list", so every message
// in the expected reports begins "list:" followed by the line number in the list.
class ColumnsTest : public CoreTest {
protected:
    // Reads text as the list named "list" in format; returns what
    // readDonationList said.
    bool readList(const std::string& text, ListFormat_t format) {
        // A temporary file lets readDonationList read the text as it would read a real list; the
        // text is written, then rewound so reading starts at its first byte.
        FILE* pFile = std::tmpfile();
        // EXPECT_NE records a failure but does not stop the test, so the next line returns false
        // rather than writing to a null file.
        EXPECT_NE(pFile, nullptr);
        if (pFile == nullptr) return false;
        std::fwrite(text.data(), 1, text.size(), pFile);
        std::rewind(pFile);
        // The name "list" is set before the read so that messages about the list's lines carry it,
        // and reset afterwards so that it does not linger into later messages.
        messagesSetInputFileName("list", -1);
        bool read = readDonationList(pFile, format);
        messagesSetInputFileName(nullptr, -1);
        std::fclose(pFile);
        return read;
    }
};

using Donors = std::vector<std::pair<std::string, long>>; // name, total in cents

// Collects each donor's name and total in the order of allDonors, so comparing with a case's
// donors checks order as well as content; totals are in cents, so "$1,250.00" becomes 125000.
Donors donorsRead() {
    Donors donors;
    for (unsigned i = 0; i < numberOfDonors; ++i)
        donors.push_back({allDonors[i].donorName, allDonors[i].totalDonations});
    return donors;
}

// The message for name in column 2, date in column 1 and amount in column 4, shared by the first
// two cases, which differ only in format.
const char* const taken214 = "Taking the name from column 2 (Donor), the date from column 1 (Date) and the amount from "
                             "column 4 (Amount); other columns are ignored\n";

// One table row: an optional --columns value, a list text in one format, and the report text,
// donor table and read result expected after reading it.
struct ColumnsCase {
    const char* about;
    const char* option; // the value of --columns, null for none
    ListFormat_t format;
    std::string list;
    // Only the text the report gains during this case, made of the column messages, the line
    // messages and the closing summary counts.
    std::string report; // the messages and the summary
    // Expected in table order, as donorsRead collects them; empty when no amount was taken.
    Donors donors;
    // What readDonationList returns; false only for the rows whose columns are refused while the
    // list is read.
    bool read = true;
};

// Each row is read with a fresh analysis. As a worked case, "DONATION AMOUNT" in column 1 wins
// over "Total" in column 2, so its value 7 is taken as the amount, giving 700 cents.
const ColumnsCase columnsCases[] = {
    {"captions in another order, extra columns, a keyword line among the records",
     nullptr,
     ListTabs,
     "Date\tDonor\tEmail\tAmount\tFund\n"
     "2020-12-25\tAnn Lee\tann@example.org\t$1,250.00\tGeneral\n"
     "City Arts Council\tGovernment\n"
     "2021-01-05\tCity Arts Council\t\t500\t\n",
     std::string("list:1 ") + taken214 +
         "!        1 funding source names associated with a keyword (type of source)\n"
         "!        2 funding amounts seen\n"
         "!        1 line with unexpected format\n"
         "!        4 lines read\n",
     {{"Ann Lee", 125000}, {"City Arts Council", 50000}}},
    {"the same as comma-separated values, quoted",
     nullptr,
     ListCsv,
     "Date,Donor,Email,Amount,Fund\r\n"
     "2020-12-25,\"Lee, Ann\",ann@example.org,\"$1,250.00\",General\r\n"
     "City Arts Council,Government\r\n"
     "2021-01-05,City Arts Council,,500,\r\n",
     std::string("list:1 ") + taken214 +
         "!        1 funding source names associated with a keyword (type of source)\n"
         "!        2 funding amounts seen\n"
         "!        1 line with unexpected format\n"
         "!        4 lines read\n",
     {{"Lee, Ann", 125000}, {"City Arts Council", 50000}}},
    {"the first record after comments and blank lines names the columns",
     nullptr,
     ListTabs,
     "! exported from the donor database\n\nGift Date\tFull Name\tGross\tFee\tNet\n12/25/2020\tAnn\t100\t3\t97\n",
     "list:3 Taking the name from column 2 (Full Name), the date from column 1 (Gift Date) and the amount from "
     "column 3 (Gross); other columns are ignored\n"
     "!        1 funding amounts seen\n"
     "!        1 line with unexpected format\n"
     "!        4 lines read\n",
     {{"Ann", 10000}}},
    {"captions in any case, with spaces and quotes around, taken in order of preference",
     nullptr,
     ListTabs,
     "  DONATION AMOUNT \tTotal\t\"Payment Date\"\tContact\tname\n7\t9\t1/2/2021\tx\tAnn\n",
     "list:1 Taking the name from column 5 (name), the date from column 3 (Payment Date) and the amount from "
     "column 1 (DONATION AMOUNT); other columns are ignored\n"
     "!        1 funding amounts seen\n"
     "!        1 line with unexpected format\n"
     "!        2 lines read\n",
     {{"Ann", 700}}},
    {"among columns of the same caption the leftmost",
     nullptr,
     ListCsv,
     "Received,Payer,Total,Total\n1/2/2021,Ann,7,9\n",
     "list:1 Taking the name from column 2 (Payer), the date from column 1 (Received) and the amount from "
     "column 3 (Total); other columns are ignored\n"
     "!        1 funding amounts seen\n"
     "!        1 line with unexpected format\n"
     "!        2 lines read\n",
     {{"Ann", 700}}},
    {"the first three columns in order: read as written",
     nullptr,
     ListTabs,
     "Name\tDate\tAmount\tMemo\nAnn\t1/2/2021\t5\tx\n",
     "list:1 Ignoring line which looks like names for the columns: Name\tDate\tAmount\tMemo\n"
     "!        1 funding amounts seen\n"
     "!        1 line with unexpected format\n"
     "!        2 lines read\n",
     {{"Ann", 500}}},
    // One column out of the first three places, the other two in theirs:
    // the columns are chosen, and the column in its place (a memo of
    // digits here) is not read as the value it stands for.
    {"the amount after a memo, name and date first",
     nullptr,
     ListTabs,
     "Name\tDate\tMemo\tAmount\nAnn\t1/2/2021\t7\t5\n",
     "list:1 Taking the name from column 1 (Name), the date from column 2 (Date) and the amount from column 4 "
     "(Amount); other columns are ignored\n"
     "!        1 funding amounts seen\n"
     "!        1 line with unexpected format\n"
     "!        2 lines read\n",
     {{"Ann", 500}}},
    {"the date after a memo, name and amount in their places",
     nullptr,
     ListCsv,
     "Donor,Memo,Amount,Date\nAnn,12/31/2020,5,1/2/2021\n",
     "list:1 Taking the name from column 1 (Donor), the date from column 4 (Date) and the amount from column 3 "
     "(Amount); other columns are ignored\n"
     "!        1 funding amounts seen\n"
     "!        1 line with unexpected format\n"
     "!        2 lines read\n",
     {{"Ann", 500}}},
    {"the name after a memo, date and amount in their places",
     nullptr,
     ListTabs,
     "Memo\tDate\tAmount\tName\nBob\t1/2/2021\t5\tAnn\n",
     "list:1 Taking the name from column 4 (Name), the date from column 2 (Date) and the amount from column 3 "
     "(Amount); other columns are ignored\n"
     "!        1 funding amounts seen\n"
     "!        1 line with unexpected format\n"
     "!        2 lines read\n",
     {{"Ann", 500}}},
    {"a caption missing: read as written",
     nullptr,
     ListTabs,
     "Donor\tWhen\tAmount\nAnn\t1/2/2021\t5\n",
     "list:1 Date field on first line 'When' is probably a header\n"
     "!        1 funding amounts seen\n"
     "!        1 line with unexpected format\n"
     "!        2 lines read\n",
     {{"Ann", 500}}},
    {"captions after the first record are no header",
     nullptr,
     ListCsv,
     "Ann,1/2/2021,5\nDate,Donor,Amount\n2/2/2021,Bob,6\n",
     "list:2 Date has improper format: 'Donor'\n"
     "list:3 Date has improper format: 'Bob'\n"
     "!        1 funding amounts seen\n"
     "!        2 lines with unexpected format\n"
     "!        3 lines read\n",
     {{"Ann", 500}}},
    {"messages about the chosen columns quote the record",
     nullptr,
     ListCsv,
     "Date,Donor,Amount\n1/2/2021,Ann,12a\n1/3/2021,Bob\n",
     "list:1 Taking the name from column 2 (Donor), the date from column 1 (Date) and the amount from column 3 "
     "(Amount); other columns are ignored\n"
     "list:2 Character a (0x61) in value '12' is not a number on line: 1/2/2021\tAnn\t12a\n"
     "list:3 Value field is empty\n"
     "!        1 line with unexpected format\n"
     "!        3 lines read\n",
     {}},
    {"--columns by captions that the module does not know",
     "Supporter, When ,gift",
     ListTabs,
     "When\tGift\tSupporter\n1/2/2021\t5\tAnn\n",
     "list:1 Taking the name from column 3 (Supporter), the date from column 1 (When) and the amount from column 2 "
     "(Gift); other columns are ignored\n"
     "!        1 funding amounts seen\n"
     "!        1 line with unexpected format\n"
     "!        2 lines read\n",
     {{"Ann", 500}}},
    {"--columns by number: the first record is read too",
     "2,1,4",
     ListCsv,
     "1/2/2021,Ann,x,5\n1/3/2021,Bob,y,6\n",
     "list:1 Taking the name from column 2, the date from column 1 and the amount from column 4; other columns are "
     "ignored\n"
     "!        2 funding amounts seen\n"
     "!        2 lines read\n",
     {{"Ann", 500}, {"Bob", 600}}},
    {"--columns by number over a header",
     "2,1,4",
     ListTabs,
     "Date\tDonor\tEmail\tAmount\n1/2/2021\tAnn\tx\t5\n",
     "list:1 Taking the name from column 2, the date from column 1 and the amount from column 4; other columns are "
     "ignored\n"
     "list:1 Ignoring line which looks like names for the columns: Date\tDonor\tEmail\tAmount\n"
     "!        1 funding amounts seen\n"
     "!        1 line with unexpected format\n"
     "!        2 lines read\n",
     {{"Ann", 500}}},
    {"--columns by caption and number, the first three in order",
     "name,2,3",
     ListTabs,
     "Name\tDate\tAmount\nAnn\t1/2/2021\t5\n",
     "list:1 Taking the name from column 1 (Name), the date from column 2 (Date) and the amount from column 3 "
     "(Amount); other columns are ignored\n"
     "!        1 funding amounts seen\n"
     "!        1 line with unexpected format\n"
     "!        2 lines read\n",
     {{"Ann", 500}}},
    {"--columns names a caption the list does not have",
     "Supporter,Date,Amount",
     ListTabs,
     "Date\tDonor\tAmount\n1/2/2021\tAnn\t5\n",
     "! Argument-Issue: Column Supporter of --columns is not among the column captions of list; the list is not "
     "read\n",
     {},
     false},
    {"captions it does not know, over lines it reads as written",
     nullptr,
     ListTabs,
     "Supporter\tWhen\tGift\n! a comment\nAnn\t1/2/2021\t$5.00\nBob\t1/3/2021\t7\n",
     "list:1 Date field on first line 'When' is probably a header\n"
     "!        2 funding amounts seen\n"
     "!        1 line with unexpected format\n"
     "!        4 lines read\n",
     {{"Ann", 500}, {"Bob", 700}},
     true},
    {"captions it does not know, over lines it cannot read as written: one error, nothing read",
     nullptr,
     ListCsv,
     "When,Supporter,Gift,Email\nCity Arts,Government\n2024-01-14,\"Okafor, Chinwe\",$50.00,a@example.org\n"
     "2024-03-21,Birch,\"$2,500.00\",b@example.org\n",
     "list:1 Date field on first line 'Supporter' is probably a header\n"
     "list:1 The column captions When, Supporter, Gift, Email name no name, date and amount columns that this "
     "program knows; choose them with --columns=NAME,DATE,AMOUNT, by caption or by number (the window asks for "
     "them); the list is not read\n",
     {{"City Arts", 0}},
     false},
    {"--columns names a column beyond the list's",
     "2,1,9",
     ListCsv,
     "! a comment first\nDate,Donor,Email,Amount\n1/2/2021,Ann,x,5\n",
     "! Argument-Issue: Column 9 of --columns is out of range: list has 4 columns; the list is not read\n",
     {},
     false},
};

// Runs every row of columnsCases in turn; SCOPED_TRACE adds the row's description to any failure,
// so a failing row can be told apart from the others.
TEST_F(ColumnsTest, TakesTheColumnsThatTheListOrTheOptionNames) {
    for (const ColumnsCase& c : columnsCases) {
        SCOPED_TRACE(c.about);
        // Both resets come first so that donors, counts and error state left by the previous row
        // do not show up in this row's report or donor table.
        analysisReset();
        messagesReset();
        messagesSetOutputFile(pReport);
        std::string before = reportText();
        // columnsChoose must accept every option in the table, even "Supporter,Date,Amount" and
        // "2,1,9", because those are refused only when the list's captions or column count are
        // seen during the read.
        ASSERT_TRUE(columnsChoose(c.option));
        EXPECT_EQ(readList(c.list, c.format), c.read);
        EXPECT_EQ(reportText().substr(before.size()), c.report);
        EXPECT_EQ(donorsRead(), c.donors);
    }
}

// A list's own columns, chosen in the window, take the place of those of
// --columns for that list alone; the lists refused for their captions are
// handed over once.
TEST_F(ColumnsTest, ListsOwnColumnsAndTheListsRefusedForTheirCaptions) {
    // Captions that name no known name, date and amount columns, with a date in a shape the reader
    // accepts.
    const std::string text = "When,Supporter,Gift\n2024-01-14,Ann,$50.00\n";
    ASSERT_TRUE(columnsChoose(nullptr));
    // With no --columns, these captions make the read fail, as in the matching row of the table.
    EXPECT_FALSE(readList(text, ListCsv));
    std::vector<ColumnsUnknownCaptions> refused = columnsTakeUnknownCaptions();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].list, "list");
    EXPECT_EQ(refused[0].captions, (std::vector<std::string>{"When", "Supporter", "Gift"}));
    EXPECT_TRUE(columnsTakeUnknownCaptions().empty()) << "handed over once";

    ASSERT_TRUE(columnsChooseForList("list", "Supporter,When,Gift"));
    ASSERT_TRUE(columnsChooseForList("other", "9,9,9"));
    // The read now succeeds; "$50.00" in the Gift column becomes 5000 cents.
    EXPECT_TRUE(readList(text, ListCsv));
    EXPECT_EQ(donorsRead(), (Donors{{"Ann", 5000}}));
    // A successful read leaves no refused list behind.
    EXPECT_TRUE(columnsTakeUnknownCaptions().empty());
    // Two columns are refused: a per-list choice needs all three.
    EXPECT_FALSE(columnsChooseForList("list", "Supporter,When")) << "three columns or none";
    columnsChoose(nullptr);
}

// Whether a list holds keyword lines alone, so that it is read first.
TEST_F(ColumnsTest, TellsAListOfKeywordLinesAlone) {
    // Only lists whose records are all two-field keyword lines, with any comments and blank lines,
    // count. A record with a date and amount, a caption line, a comment alone or an empty text do
    // not.
    const struct {
        const char* text;
        ListFormat_t format;
        bool keywords;
    } cases[] = {
        {"! roles\n\nCity Arts\tGovernment\nAda\tOfficer\n", ListTabs, true},
        {"City Arts,Government\r\n\"Lee, Ann\",Director\r\n", ListCsv, true},
        {"City Arts\tGovernment\nAda\t1/2/2021\t5\n", ListTabs, false},
        {"Name\tDate\tAmount\n", ListTabs, false},
        {"! nothing but a comment\n", ListTabs, false},
        {"", ListTabs, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The text is read from memory, with its length taken by strlen, so no file is needed.
        MemoryByteSource source(c.text, std::strlen(c.text), 0);
        EXPECT_EQ(listHoldsOnlyKeywords(source, c.format), c.keywords);
    }
}

// Values refused at once, before any list is read: other than three fields, a blank field, a
// column number below 1, and a number too large for any integer type.
TEST_F(ColumnsTest, RefusesAnOptionThatNamesNoThreeColumns) {
    const struct {
        const char* value;
        const char* message;
    } cases[] = {
        {"Donor,Date", "--columns needs the name, date and amount columns, by caption or by number: Donor,Date"},
        {"a,b,c,d", "--columns needs the name, date and amount columns, by caption or by number: a,b,c,d"},
        {"a, ,c", "--columns needs the name, date and amount columns, by caption or by number: a, ,c"},
        {"", "--columns needs the name, date and amount columns, by caption or by number: "},
        {"0,1,2", "Column 0 of --columns is out of range: columns are numbered from 1 (in 0,1,2)"},
        {"2,-1,3", "Column -1 of --columns is out of range: columns are numbered from 1 (in 2,-1,3)"},
        {"1,2,99999999999999999999", "Column 99999999999999999999 of --columns is out of range: columns are numbered "
                                     "from 1 (in 1,2,99999999999999999999)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Cleared for each value so that seenMessages shows only what this call reported.
        testHooks.pieces.clear();
        EXPECT_FALSE(columnsChoose(c.value));
        // Each refusal gives exactly one argument message, which quotes the whole value.
        EXPECT_EQ(seenMessages(), (std::vector<Seen>{{MessageTypeArgumentRead, c.message}}));
    }
    // A refused value leaves no choice behind: lists read as they are.
    ASSERT_TRUE(readList("Name\tDate\tAmount\nAnn\t1/2/2021\t5\n", ListTabs));
    EXPECT_EQ(donorsRead(), (Donors{{"Ann", 500}}));
}

} // namespace
