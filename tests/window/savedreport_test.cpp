// What the window does with the report a treasurer has not saved, and what
// Save writes: never over a donation list, the last report or all of them,
// each with closing counts that count every message once; and no unsaved
// report goes without a question.
#include <wx/filename.h>
#include <wx/menu.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "identifiers.h"
#include "mainframe.h"
#include "messages.h"
#include "window_support.h"

namespace {

// How many lines of lines start with start.
size_t countStarting(const std::vector<wxString>& lines, const wxString& start) {
    size_t count = 0;
    for (const wxString& line : lines)
        if (line.StartsWith(start)) ++count;
    return count;
}

// The lines of a text.
std::vector<wxString> linesOf(const std::string& text) {
    std::vector<wxString> lines;
    size_t from = 0;
    for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
        lines.push_back(wxString::FromUTF8(text.substr(from, at - from)));
    return lines;
}

const wxString startOverQuestion =
    "Start over: close every viewer and empty the report, the problems and the donor table?";
const wxString unsavedNote = "The report of the last calculation is not saved: File > Save Report keeps it.";

} // namespace

// Save Report and Save Worksheet as CSV refuse a name that is one of the
// lists read, however it is spelled, with an error box that names the list;
// the list stays as it was.
TEST_F(WindowTest, SavingOverADonationListIsRefused) {
    TemporaryFolder folder;
    const std::string listText = fileText(fixture("fiscal.tsv"));
    std::string list = folder.write("gifts.tsv", listText);
    std::string alias = folder.path + "/alias.tsv";
    ASSERT_EQ(symlink(list.c_str(), alias.c_str()), 0);
    std::string second = folder.path + "/second.tsv"; // another name of the same file
    ASSERT_EQ(link(list.c_str(), second.c_str()), 0);
    readFile(list);
    command(CommandCalculate);
    struct Case {
        int command;
        std::string path;
        const char* what;
    } cases[] = {
        {CommandSaveReport, list, "report"},
        {CommandSaveReport, alias, "report"},
        {CommandSaveWorksheet, second, "worksheet CSV"},
        {CommandSaveWorksheet, alias, "worksheet CSV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        dialogs.seen.clear();
        dialogs.answerFile(c.path);
        dialogs.answerMessage(wxID_OK);
        command(c.command);
        ASSERT_EQ(dialogs.seen.size(), 2u);
        EXPECT_EQ(dialogs.seen[1].message,
                  wxString::Format("Cannot write the %s file over the donation list \"%s\"", c.what, list));
        EXPECT_TRUE(dialogs.seen[1].style & wxICON_ERROR);
        EXPECT_EQ(fileText(list), listText) << "the list is untouched";
    }
    // Another name is written as before.
    std::string report = folder.path + "/report.txt";
    dialogs.answerFile(report);
    command(CommandSaveReport);
    EXPECT_NE(fileText(report).find("No errors."), std::string::npos);
}

// Start Over and Exit ask before an unsaved report goes; once the report is
// saved, Start Over asks its usual question and Exit asks nothing.
TEST_F(WindowTest, UnsavedReportIsNotDiscardedWithoutAQuestion) {
    readFile(fixture("fiscal.tsv"));
    command(CommandCalculate);
    size_t reportRows = reportLines().size();

    struct Case {
        int command;
        const wxString question;
    } cases[] = {
        {CommandStartOver, startOverQuestion},
        {CommandQuit, "Exit without saving the report?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        dialogs.seen.clear();
        dialogs.answerMessage(wxID_CANCEL);
        command(c.command);
        ASSERT_EQ(dialogs.seen.size(), 1u);
        EXPECT_EQ(dialogs.seen[0].message, c.question);
        EXPECT_EQ(dialogs.seen[0].extended, unsavedNote);
        EXPECT_EQ(pMainFrame, pFrame) << "the window stays";
        EXPECT_EQ(reportLines().size(), reportRows) << "the report stays";
    }

    // Closing the window by its title bar asks as Exit does.
    dialogs.seen.clear();
    dialogs.answerMessage(wxID_CANCEL);
    EXPECT_FALSE(pFrame->Close());
    settle();
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].extended, unsavedNote);

    // Saved: Start Over asks only whether to start over.
    dialogs.answerFile(temporaryPath("saved.txt"));
    command(CommandSaveReport);
    dialogs.seen.clear();
    dialogs.answerMessage(wxID_CANCEL);
    command(CommandStartOver);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].message, startOverQuestion);
    EXPECT_EQ(dialogs.seen[0].extended, "");

    // A new calculation is unsaved again; Exit on OK closes the window.
    command(CommandCalculate);
    dialogs.answerMessage(wxID_OK);
    command(CommandQuit);
    EXPECT_EQ(pMainFrame, nullptr) << "the window is gone";
}

// Calculate run three times over the same lists gives the same closing
// counts each time: a run counts the messages of the lists read and its
// own, never the closing lines of the runs before.  Save offers the last
// report (the lines of the lists read and the last run) or all of them.
TEST_F(WindowTest, EachReportCountsItsMessagesOnceAndSaveTakesTheLastOrAll) {
    TemporaryFolder folder;
    // One warning (no name), one information (the column titles).
    std::string list = folder.write("gifts.tsv", "Name\tDate\tAmount\nAda\t1/5/2024\t$10.00\n\t3/5/2024\t$20.00\n");
    readFile(list);
    const wxString countsStart = "! INFO: ";
    std::vector<std::vector<wxString>> counts;
    for (int run = 0; run < 3; ++run) {
        long before = static_cast<long>(reportLines().size());
        command(CommandCalculate);
        std::vector<wxString> report = reportLines();
        std::vector<wxString> closing;
        for (size_t i = static_cast<size_t>(before); i < report.size(); ++i)
            if (report[i].StartsWith(countsStart) && report[i].Contains("reading and reporting")) closing.push_back(report[i]);
        counts.push_back(closing);
    }
    ASSERT_FALSE(counts[0].empty());
    EXPECT_EQ(counts[1], counts[0]) << "nothing new: the same counts";
    EXPECT_EQ(counts[2], counts[0]) << "nothing new: the same counts";
    EXPECT_TRUE(hasLine(counts[0], "! INFO: 1 Warning reading and reporting on donation list(s).")) << counts[0][0];

    struct Case {
        int answer;
        size_t reports; // closing "No errors." lines in the file
    } cases[] = {{wxID_YES, 1}, {wxID_NO, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reports);
        std::string path = folder.path + "/report.txt";
        dialogs.seen.clear();
        dialogs.answerMessage(c.answer);
        dialogs.answerFile(path);
        command(CommandSaveReport);
        ASSERT_EQ(dialogs.seen.size(), 2u);
        EXPECT_EQ(dialogs.seen[0].message, "Save the report of the last calculation, or the reports of all 3 calculations?");
        std::vector<wxString> saved = linesOf(fileText(path));
        EXPECT_EQ(countStarting(saved, "! INFO: No errors."), c.reports);
        EXPECT_EQ(countStarting(saved, "% WARNING: gifts.tsv"), 1u) << "the lines of the list read are in either";
    }
    // Cancelled: nothing is asked further, nothing written.
    dialogs.seen.clear();
    dialogs.answerMessage(wxID_CANCEL);
    command(CommandSaveReport);
    EXPECT_EQ(dialogs.seen.size(), 1u);
}
