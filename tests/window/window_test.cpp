// The window application on real frames: viewers and their colours, the two
// panels and the bridge, clicks on problems, Calculate, saving, the viewer
// slots, the controls, and donation lists in UTF-8 and Windows-1252.
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dnd.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include <gtk/gtk.h>

#include "identifiers.h"
#include "mainframe.h"
#include "analysis.h"
#include "host_hooks.h"
#include "messages.h"
#include "controls.h"
#include "textpanel.h"
#include "paths.h"
#include "linesplitter.h"
#include "listreader.h"
#include "sheetreader.h"
#include "textdecoding.h"
#include "viewer.h"
#include "viewers.h"
#include "window_support.h"

namespace {

int lastCalendarYear() {
    time_t now = std::time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    return local.tm_year + 1900 - 1;
}

struct ExpectedLine {
    int row;
    LineProcessingType_t kind; // documents the classification the colours stand for
    bool textSet;
    wxColour text;
    bool backgroundSet;
    wxColour background;
};

void expectColours(wxStyledTextCtrl* pText, const std::vector<ExpectedLine>& expected) {
    for (const ExpectedLine& line : expected) {
        SCOPED_TRACE(testing::Message() << "row " << line.row << " classified " << line.kind);
        long length = pText->GetLineLength(line.row);
        ASSERT_GT(length, 0);
        for (long column : {0L, length - 1}) {
            Colours seen = coloursAt(pText, pText->XYToPosition(column, line.row));
            if (line.textSet) {
                EXPECT_EQ(seen.text, line.text) << "text colour at column " << column;
            }
            if (line.backgroundSet) {
                EXPECT_EQ(seen.background, line.background) << "background at column " << column;
            } else {
                EXPECT_NE(seen.background, red);
                EXPECT_NE(seen.background, yellow);
            }
        }
    }
}

// Every problems-panel row that names a line of the viewer in slot fileID
// must lead to the start of that line in the viewer's text.
void expectPositionsMatchViewer(MainFrame* pFrame, int fileID, int expectedRows) {
    wxStyledTextCtrl* pViewer = pFrame->viewers.viewerOf(fileID)->listText();
    int rows = 0;
    for (long row = 0; row < pFrame->pErrorMessagesPanel->pText->GetNumberOfLines(); ++row) {
        int file = -1;
        long line = -1, position = -1;
        if (!messagesLookupError(row, file, line, position) || file != fileID) continue;
        ++rows;
        EXPECT_EQ(position, pViewer->XYToPosition(0, line - 1)) << "problems row " << row << " about line " << line;
    }
    EXPECT_EQ(rows, expectedRows);
}

struct DonorSnapshot {
    std::string name;
    long total;
    FundingSource_t source;
    bool operator==(const DonorSnapshot& o) const { return name == o.name && total == o.total && source == o.source; }
};

std::vector<DonorSnapshot> donorTable() {
    std::vector<DonorSnapshot> donors;
    for (int i = 0; i < static_cast<int>(numberOfDonors); ++i)
        donors.push_back({allDonors[i].donorName, allDonors[i].totalDonations, allDonors[i].source});
    return donors;
}

// The batch reader, over the same file from a fresh state, fills the donor
// table as the viewer did and counts the same errors and warnings.
void expectBatchReaderAgrees(const std::string& path, const std::vector<DonorSnapshot>& shown) {
    int errors = messagesErrorCount, warnings = messagesWarningCount;
    messagesReset();
    analysisReset();
    FILE* pFile = std::fopen(path.c_str(), "r");
    ASSERT_NE(pFile, nullptr);
    messagesSetInputFileName(path.c_str(), -1);
    readDonationList(pFile, listFormatOf(path.c_str()));
    std::fclose(pFile);
    messagesSetInputFileName(nullptr, -1);
    EXPECT_EQ(donorTable(), shown);
    EXPECT_EQ(messagesErrorCount, errors);
    EXPECT_EQ(messagesWarningCount, warnings);
}

} // namespace

// A link of two names is coloured as a keyword line.
TEST_F(WindowTest, ViewerColoursLinkLinesAsKeywordLines) {
    readFile(fixture("links.tsv"));
    wxStyledTextCtrl* pText = viewerText(0);
    ASSERT_NE(pText, nullptr);
    expectColours(pText, {
                             {0, LineIsLink, true, darkGreen, false, {}},
                             {1, LineIsFundingAmount, true, blue, false, {}},
                             {2, LineIsLink, true, darkGreen, false, {}},
                         });
}

TEST_F(WindowTest, ViewerColoursEveryLineByHowItWasUnderstood) {
    std::string path = fixture("colours.tsv");
    readFile(path);
    ASSERT_NE(viewerText(0), nullptr);
    wxStyledTextCtrl* pText = viewerText(0);
    EXPECT_EQ(viewer(0)->GetTitle(), "File: " + wxString(path));
    EXPECT_TRUE(viewer(0)->IsShown());
    EXPECT_FALSE(pText->IsEditable());

    std::vector<wxString> rows = lines(pText);
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows[3], "City Arts Council\tGovernment");
    EXPECT_EQ(rows[12].length(), 326u) << "a long line is shown whole";

    expectColours(pText, {
                             {0, LineIsIgnored, true, yellow, true, black},
                             {1, LineIsComment, true, green, true, black},
                             {3, LineIsSourceType, true, darkGreen, false, {}},
                             {4, LineIsFundingAmount, true, blue, false, {}},
                             {5, LineWithoutFields, true, black, true, yellow},
                             {6, LineEmptyField2, true, black, true, red},
                             {7, LineInvalidAmount, true, black, true, red},
                             {8, LineZeroAmount, true, black, true, yellow},
                             {9, LineIsError, true, black, true, red},
                             {10, LineIsFundingAmount, true, blue, false, {}},
                             {11, LineIsFundingAmount, true, blue, false, {}},
                             {12, LineIsFundingAmount, true, blue, false, {}},
                         });

    // The information on line 1, the missing name on 6, the blank date on
    // 7, the one error of the amount on 8, the zero amount on 9 and the
    // tab-less line 10: each first piece is a problems row that leads back
    // to its line.
    expectPositionsMatchViewer(pFrame, 0, 6);
    for (const char* text : {" line 1: ", " line 6: ", " line 7: ", " line 8: ", " line 9: ", " line 10: "})
        EXPECT_GE(problemRow(text), 0) << text;
    EXPECT_EQ(problemRow(" line 5: "), -1) << "a good funding line is no problem";

    std::vector<wxString> report = reportLines();
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.front(), "! Messaging enabled:");
    EXPECT_EQ(report.back(), "! Reading sources of funding from '" + wxString(path) + "'");
    for (const wxString& problem : problemLines())
        EXPECT_TRUE(hasLine(report, problem)) << "not in the report: " << problem;
}

TEST_F(WindowTest, UnreadableFileIsReportedWithItsReasonAndOpensNoViewer) {
    std::string path = temporaryPath("unreadable");
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0); // opens, but cannot be read
    // Dropped on the window: the open dialog would go into the folder.
    pFrame->readLists(wxArrayString(1, wxString(path)));
    settle();
    rmdir(path.c_str());
    EXPECT_EQ(viewerText(0), nullptr);
    EXPECT_EQ(problemLines().back(), "? ERROR: Failed to read sources of funding from '" + wxString(path) +
                                         "': " + wxString(std::strerror(EISDIR)));
}

// A read that fails in the middle of a list (a failing disk, a network
// share): the lines before it are shown and read, the line it cut is left
// out, and the error names the file, the line reached and the reason.
TEST_F(WindowTest, ReadErrorInTheMiddleKeepsTheLinesBeforeIt) {
    std::string bytes = "Ada\t1/1/2021\t5\nBob\t1/1/2021\t7\nCarol\t1/1/2021\t12";
    TextPanel* pPanel = new TextPanel(pFrame, "File contents");
    messagesSetInputFileName("share.tsv", 0);
    viewerReadLines(pPanel, listBytesInMemory(&bytes, EIO), bytes.size(), ListTabs);
    messagesSetInputFileName(nullptr, -1);
    EXPECT_EQ(lines(pPanel->pText), (std::vector<wxString>{"Ada\t1/1/2021\t5", "Bob\t1/1/2021\t7"}));
    expectColours(pPanel->pText,
                  {{0, LineIsFundingAmount, true, blue, false, {}}, {1, LineIsFundingAmount, true, blue, false, {}}});
    EXPECT_EQ(problemLines().back(), "? ERROR: Reading share.tsv failed at line 3: " + wxString(std::strerror(EIO)));
    EXPECT_EQ(donorTable().size(), 2u) << "the cut line is not credited";
    pPanel->Destroy();
}

// A list of comma-separated values is shown as it is, and every line of a
// record takes the record's colours; a problem leads to the record's first
// line.
TEST_F(WindowTest, ViewerColoursEveryLineOfACommaSeparatedRecord) {
    std::string path = fixture("export.csv");
    readFile(path);
    ASSERT_NE(viewerText(0), nullptr);
    wxStyledTextCtrl* pText = viewerText(0);
    std::vector<wxString> rows = lines(pText);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[2], "2021-01-05,\"Quill, Pat\",,250,\"spring appeal,") << "shown as the file has it";
    EXPECT_EQ(rows[3], "second line of the memo\"");
    expectColours(pText, {
                             {0, LineIsIgnored, true, yellow, true, black},
                             {1, LineIsFundingAmount, true, blue, false, {}},
                             {2, LineIsFundingAmount, true, blue, false, {}},
                             {3, LineIsFundingAmount, true, blue, false, {}},
                             {4, LineIsSourceType, true, darkGreen, false, {}},
                             {6, LineIsFundingAmount, true, blue, false, {}},
                             // A date that is no date: an error, painted as one.
                             {7, LineIsIgnored, true, black, true, red},
                             {8, LineZeroAmount, true, black, true, yellow},
                             {9, LineZeroAmount, true, black, true, yellow},
                         });
    // The columns taken (line 1), the impossible date (line 8), the zero
    // amount of the record that starts on line 9.
    expectPositionsMatchViewer(pFrame, 0, 3);
    EXPECT_GE(problemRow("line 8: Date has improper format: '2021-02-30'"), 0);
    EXPECT_GE(problemRow("line 9: An amount of exactly zero"), 0);

    std::vector<DonorSnapshot> shown = donorTable();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], (DonorSnapshot{"Lee, Ann", 125000, SourceDonor}));
    EXPECT_EQ(shown[1], (DonorSnapshot{"Quill, Pat", 25000, SourceDonor}));
    EXPECT_EQ(shown[2], (DonorSnapshot{"City Arts Council", 100000, SourceGovernment}));
    expectBatchReaderAgrees(path, shown);
}

// Lines whose bytes are not what they seem, as the batch reader reads them:
// a NUL byte refuses the line, a line past 510 characters is read on its
// first 510 with a warning after its own messages.
TEST_F(WindowTest, NulByteAndLongLineAreReadAsTheBatchReaderReadsThem) {
    std::string path = fixture("odd_bytes.tsv");
    readFile(path);
    ASSERT_NE(viewerText(0), nullptr);
    wxStyledTextCtrl* pText = viewerText(0);
    std::vector<wxString> rows = lines(pText);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], wxString::FromUTF8("Ada\t1/1/2021\t12\xE2\x90\x80"
                                          "34.00"))
        << "the NUL is shown";
    EXPECT_EQ(rows[1].length(), 540u) << "a long line is shown whole";
    // The long line is painted by its warning, the worst message it got.
    expectColours(pText, {{0, LineIsError, true, black, true, red},
                          {1, LineIsFundingAmount, true, black, true, yellow},
                          {2, LineIsFundingAmount, true, blue, false, {}}});
    std::vector<wxString> problems = problemLines();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "? ERROR: odd_bytes.tsv line 1: Line holds a NUL byte at character 16; the line is not read");
    EXPECT_EQ(problems[1], "% WARNING: odd_bytes.tsv line 2: Line is longer than 510 characters; the rest of it is ignored");
    expectPositionsMatchViewer(pFrame, 0, 2);

    std::vector<DonorSnapshot> shown = donorTable();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].name, "Ann Lee");
    EXPECT_EQ(shown[0].total, 1000) << "the amount after the memo is not credited";
    expectBatchReaderAgrees(path, shown);
}

// The same list read twice would count every amount twice: the second read,
// under another spelling of the name, is refused and opens no viewer.
TEST_F(WindowTest, ListReadTwiceIsRefusedWithoutAViewer) {
    std::string path = fixture("colours.tsv");
    std::string spelling = temporaryPath("link.tsv");
    ASSERT_EQ(symlink(path.c_str(), spelling.c_str()), 0);
    readFile(path);
    std::vector<DonorSnapshot> once = donorTable();
    size_t windows = wxTopLevelWindows.size();
    // Under this spelling through the way dropped lists are read: the file
    // dialog shows the link's target instead.
    pFrame->readLists(wxArrayString(1, wxString(spelling)));
    settle();
    EXPECT_EQ(donorTable(), once);
    EXPECT_EQ(reportLines().back(), "! Argument-Issue: Donation list " + wxString(spelling) +
                                        " is read already in this run; it is not read again");
    EXPECT_EQ(viewer(1), nullptr);
    EXPECT_EQ(wxTopLevelWindows.size(), windows) << "no viewer for the refused list";
    readFile(fixture("cp1252.tsv"));
    EXPECT_NE(viewer(1), nullptr) << "the next list takes the free slot";

    // Once the record is forgotten (the donor table emptied with it), the
    // list can be read again.
    analysisReset();
    forgetDonationLists();
    pFrame->readLists(wxArrayString(1, wxString(spelling)));
    settle();
    EXPECT_EQ(donorTable(), once);
    std::remove(spelling.c_str());
}

// Files that are not donation lists at all: read, classified and coloured to
// the end without harm, like any other list.
TEST_F(WindowTest, EmptyAndBinaryFilesAreReadWithoutHarm) {
    std::string empty = temporaryPath("empty.tsv");
    std::string binary = temporaryPath("binary.tsv");
    std::FILE* pFile = std::fopen(empty.c_str(), "wb");
    ASSERT_NE(pFile, nullptr);
    std::fclose(pFile);
    pFile = std::fopen(binary.c_str(), "wb");
    ASSERT_NE(pFile, nullptr);
    unsigned state = 4242; // a fixed sequence of every byte value, NULs and line breaks included
    for (int i = 0; i < 20000; ++i) {
        state = state * 1103515245u + 12345u;
        std::fputc(static_cast<int>((state >> 16) & 0xFF), pFile);
    }
    std::fputs("\nAfter The Noise\t12/25/2020\t$5.00\n", pFile);
    std::fclose(pFile);

    readFile(empty);
    readFile(binary);
    ASSERT_NE(viewerText(0), nullptr);
    ASSERT_NE(viewerText(1), nullptr);
    EXPECT_EQ(viewerText(0)->GetValue(), "");
    std::vector<wxString> shown = lines(viewerText(1));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "After The Noise\t12/25/2020\t$5.00");
    std::vector<wxString> report = reportLines();
    EXPECT_TRUE(hasLine(report, "! Reading sources of funding from '" + wxString(empty) + "'"));
    EXPECT_EQ(report.back(), "! Reading sources of funding from '" + wxString(binary) + "'");
    bool credited = false;
    for (int i = 0; i < static_cast<int>(numberOfDonors); ++i)
        credited = credited || (std::string(allDonors[i].donorName) == "After The Noise" && allDonors[i].totalDonations == 500);
    EXPECT_TRUE(credited) << "the line after the noise is read";
    std::remove(empty.c_str());
    std::remove(binary.c_str());
}

TEST_F(WindowTest, ClickOnProblemShowsTheLineInTheRightViewer) {
    readFile(fixture("colours.tsv"));
    readFile(fixture("utf8_bom_crlf.tsv"));
    wxStyledTextCtrl* pFirst = viewerText(0);
    wxStyledTextCtrl* pSecond = viewerText(1);
    viewer(1)->Hide();
    wxStyledTextCtrl* pProblems = pFrame->pErrorMessagesPanel->pText;
    long row = problemRow(" line 4: Name field ");
    ASSERT_GE(row, 0);
    ASSERT_TRUE(problemLines()[row].Contains(wxString::FromUTF8("Kr\xC3\xA4mer")));

    // To the right of the row's text: nothing happens.
    clickAt(pProblems, pProblems->PointFromPosition(pProblems->GetLineEndPosition(row)) + wxPoint(40, 4));
    long from = -1, to = -1;
    pSecond->GetSelection(&from, &to);
    EXPECT_EQ(from, to);
    EXPECT_FALSE(viewer(1)->IsShown());

    clickAt(pProblems, pointOn(pProblems, 3, row));
    EXPECT_TRUE(viewer(1)->IsShown());
    pSecond->GetSelection(&from, &to);
    EXPECT_EQ(from, pSecond->XYToPosition(0, 3));
    EXPECT_EQ(pSecond->GetSelectedText(),
              wxString::FromUTF8("Zo\xC3\xAB \xE2\x80\x9C" "Beth\xE2\x80\x9D Kr\xC3\xA4mer without a tab"));
    pFirst->GetSelection(&from, &to);
    EXPECT_EQ(from, to) << "the other viewer is left alone";

}

TEST_F(WindowTest, ClosedViewerFreesItsSlotAndItsProblemsLeadNowhere) {
    readFile(fixture("colours.tsv"));
    readFile(fixture("cp1252.tsv"));
    wxFrame* pSecondViewer = viewer(1);
    viewer(0)->Close();
    settle();
    EXPECT_EQ(viewer(0), nullptr);
    EXPECT_EQ(viewerText(0), nullptr);
    EXPECT_EQ(viewer(1), pSecondViewer);

    long row = problemRow(" line 10: ");
    ASSERT_GE(row, 0);
    int file = -1;
    long line = -1, position = -1;
    ASSERT_TRUE(messagesLookupError(row, file, line, position));
    EXPECT_EQ(file, 0);
    EXPECT_FALSE(messageShowFileLine(file, line, position));
    clickAt(pFrame->pErrorMessagesPanel->pText, pointOn(pFrame->pErrorMessagesPanel->pText, 3, row));

    long second = problemRow(" line 4: ");
    ASSERT_TRUE(messagesLookupError(second, file, line, position));
    EXPECT_EQ(file, 1);
    EXPECT_TRUE(messageShowFileLine(file, line, position));
    EXPECT_FALSE(messageShowFileLine(viewerSlots, 1, 0)) << "no slot beyond the last";

    // Exit closes the viewers still in their slots, then the main window.
    command(CommandQuit);
    EXPECT_EQ(pMainFrame, nullptr);
    EXPECT_TRUE(wxTopLevelWindows.empty());
    pFrame = nullptr;
}

TEST_F(WindowTest, MainWindowClosedWithViewersOpen) {
    readFile(fixture("colours.tsv"));
    readFile(fixture("cp1252.tsv"));
    ASSERT_EQ(wxTopLevelWindows.size(), 3u);
    pFrame->Close(true); // the title bar's close button
    settle();
    pFrame = nullptr;
    EXPECT_EQ(pMainFrame, nullptr);
    EXPECT_TRUE(wxTopLevelWindows.empty()) << "the viewers go with the main window";
    EXPECT_FALSE(messagePanelExists());
}

TEST_F(WindowTest, CalculateBeforeAnyReadAsksFirst) {
    const wxString question = "No sources of funding have been read yet. Are you sure?";
    wxMenuBar* pMenus = pFrame->GetMenuBar();
    size_t before = reportLines().size();

    dialogs.answerMessage(wxID_CANCEL);
    command(CommandCalculate);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].message, question);
    EXPECT_EQ(dialogs.seen[0].caption, "Message");
    EXPECT_EQ(dialogs.seen[0].style & (wxOK | wxCANCEL | wxCANCEL_DEFAULT), wxOK | wxCANCEL | wxCANCEL_DEFAULT);
    EXPECT_EQ(reportLines().size(), before);
    EXPECT_FALSE(pMenus->IsEnabled(CommandSaveReport));

    // The Calculate button asks the same.
    dialogs.answerMessage(wxID_CANCEL);
    wxButton* pButton = childWithId<wxButton>(pFrame, ControlCalculate);
    wxCommandEvent click(wxEVT_BUTTON, ControlCalculate);
    click.SetEventObject(pButton);
    pButton->GetEventHandler()->ProcessEvent(click);
    ASSERT_EQ(dialogs.seen.size(), 2u);
    EXPECT_EQ(dialogs.seen[1].message, question);
    EXPECT_EQ(reportLines().size(), before);

    dialogs.answerMessage(wxID_OK);
    command(CommandCalculate);
    EXPECT_GT(reportLines().size(), before);
    EXPECT_TRUE(pMenus->IsEnabled(CommandSaveReport));
}

TEST_F(WindowTest, CalculateAgainAppendsTheSameReport) {
    readFile(fixture("colours.tsv"));
    size_t start = reportLines().size();
    command(CommandCalculate);
    size_t middle = reportLines().size();
    command(CommandCalculate); // no question: every analysis starts afresh
    std::vector<wxString> report = reportLines();
    ASSERT_GT(middle, start);
    ASSERT_EQ(report.size() - middle, middle - start);
    for (size_t i = 0; i < middle - start; ++i) {
        // The closing counts are those of the whole run, so they grow.
        if (report[start + i].EndsWith(" reading and reporting on donation list(s).")) continue;
        EXPECT_EQ(report[middle + i], report[start + i]) << "report line " << i;
    }
    EXPECT_EQ(dialogs.seen.size(), 1u) << "only the file dialog of the read";
}

TEST_F(WindowTest, SaveWritesThePanelAfterAskingBeforeReplacing) {
    readFile(fixture("utf8_bom_crlf.tsv"));
    command(CommandCalculate);
    std::string path = temporaryPath("report.txt");
    { std::ofstream(path) << "an older file that is longer than nothing at all\n"; }

    dialogs.seen.clear();
    dialogs.answerFile(path);
    command(CommandSaveReport);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    expectSaveDialog(dialogs.seen[0], "Save report file", fixture("utf8_bom_crlf.tsv"),
                     wxString::Format("report-%ld.txt", settings.finalYear));

    wxStyledTextCtrl* pReport = pFrame->pReportPanel->pText;
    std::string expected;
    for (int i = 0; i < pReport->GetNumberOfLines(); ++i) expected += pReport->GetLineText(i).utf8_str().data() + std::string("\n");
    std::string saved = fileText(path);
    // A heading of what the report was made by and of, then the panel.
    std::istringstream heading(saved);
    std::string line;
    std::getline(heading, line);
    EXPECT_TRUE(wxString::FromUTF8(line).StartsWith("! Saved by Quindlemarr version 2(4)-11 on " +
                                                     wxDateTime::Today().FormatISODate()))
        << line;
    std::getline(heading, line);
    EXPECT_EQ(line, wxString::Format("! Final year %ld; first year unknown; tax years begin in January",
                                     settings.finalYear)
                        .utf8_string());
    std::getline(heading, line);
    EXPECT_EQ(line, "! Lists read: " + fixture("utf8_bom_crlf.tsv"));
    std::getline(heading, line);
    EXPECT_EQ(line, "!");
    EXPECT_EQ(saved.substr(static_cast<size_t>(heading.tellg())), expected);
    EXPECT_EQ(saved.substr(saved.size() - 2), "\n\n") << "one more line break after the last report line";
    EXPECT_NE(saved.find("Kr\xC3\xA4mer"), std::string::npos) << "names keep their letters";
    std::remove(path.c_str());
}

// Save Report, Save Worksheet as CSV and as Workbook and Save Schedule B
// Contributors fail alike: the box names the file in its main line and the
// system's reason below it.
TEST_F(WindowTest, SaveThatFailsSaysWhereAndWhy) {
    readFile(fixture("colours.tsv"));
    command(CommandCalculate);
    struct Case {
        std::string path;
        int error;
    } cases[] = {
        {temporaryPath("folder"), EISDIR}, // cannot be opened
        {"/dev/full", ENOSPC},             // cannot be written
    };
    struct Command {
        int id;
        const char* title; // of the error box
        const char* what;  // the file, in its main line
    } commands[] = {
        {CommandSaveReport, "Save Report", "report file"},
        {CommandSaveWorksheet, "Save Worksheet", "worksheet CSV file"},
        {CommandSaveWorkbook, "Save Workbook", "worksheet workbook file"},
        {CommandSaveScheduleB, "Save Schedule B Contributors", "Schedule B CSV file"},
    };
    ASSERT_EQ(mkdir(cases[0].path.c_str(), 0700), 0);
    for (const Command& save : commands) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path + " " + save.title);
            dialogs.seen.clear();
            dialogs.answerFile(c.path);
            dialogs.answerMessage(wxID_OK);
            command(save.id);
            ASSERT_EQ(dialogs.seen.size(), 2u);
            const SeenDialog& box = dialogs.seen[1];
            EXPECT_TRUE(box.message.Contains(c.path)) << box.message;
            EXPECT_TRUE(box.message.Contains(save.what)) << box.message;
            EXPECT_EQ(box.caption, save.title);
            EXPECT_EQ(box.extended, wxString(std::strerror(c.error)));
            EXPECT_TRUE(box.style & wxICON_ERROR);
        }
    }
    rmdir(cases[0].path.c_str());
}

// Lists 1 to 24 take a slot each without a word; the 25th takes the last
// slot and is told that it was the last; a read after it finds no slot and
// reads nothing, so every problem leads to its own list and Exit closes
// every viewer.
TEST_F(WindowTest, MoreReadsThanSlots) {
    const wxString tooMany = "? ERROR: Too many input files";
    TemporaryFolder folder;
    for (int read = 1; read <= 24; ++read)
        readFile(folder.write("list" + std::to_string(read) + ".tsv", "Donor A\t12/25/2020\t$1.00\n"));
    EXPECT_EQ(problemRow(tooMany), -1);
    wxPoint first = viewer(0)->GetPosition();
    EXPECT_EQ(viewer(1)->GetPosition(), first + wxPoint(25, 25)) << "viewers cascade";

    readFile(folder.write("last.tsv", "Donor B\t12/25/2020\t$2.00\nDonor C\t12/25/2020\t12a\n"));
    wxFrame* pLast = viewer(24);
    ASSERT_NE(pLast, nullptr);
    EXPECT_EQ(problemLines().back(), tooMany);
    size_t windows = wxTopLevelWindows.size();

    command(CommandRead); // no slot left: no file dialog, nothing read
    EXPECT_EQ(problemLines().back(), tooMany);
    // Lists dropped on the window: each is named as not read.
    wxArrayString dropped;
    dropped.Add(folder.write("extra.tsv", "Donor D\t12/25/2020\t12a\n"));
    dynamic_cast<wxFileDropTarget*>(pFrame->pErrorMessagesPanel->pText->GetDropTarget())->OnDropFiles(0, 0, dropped);
    ASSERT_GE(problemLines().size(), 2u);
    EXPECT_EQ(problemLines()[problemLines().size() - 2], tooMany);
    EXPECT_EQ(problemLines().back(), "? ERROR:   Not read: " + dropped[0]);
    EXPECT_EQ(viewer(24), pLast);
    EXPECT_EQ(wxTopLevelWindows.size(), windows);

    long row = problemRow(" line 2: ");
    ASSERT_GE(row, 0);
    pLast->Hide();
    clickAt(pFrame->pErrorMessagesPanel->pText, pointOn(pFrame->pErrorMessagesPanel->pText, 3, row));
    EXPECT_TRUE(pLast->IsShown()) << "the problem leads to its own list";
    EXPECT_EQ(viewerText(24)->GetSelectedText(), "Donor C\t12/25/2020\t12a");

    command(CommandQuit);
    EXPECT_EQ(pMainFrame, nullptr);
    EXPECT_TRUE(wxTopLevelWindows.empty()) << "Exit closes every viewer";
    pFrame = nullptr;
}

TEST_F(WindowTest, ControlsSetLevelAndYearAtOnce) {
    wxSpinCtrl* pYear = childWithId<wxSpinCtrl>(pFrame, ControlFinalYear);
    int year = lastCalendarYear();
    EXPECT_EQ(pYear->GetValue(), year);
    EXPECT_EQ(pYear->GetMin(), 2010);
    EXPECT_EQ(pYear->GetMax(), year + 5);
    EXPECT_EQ(settings.finalYear, year) << "the core has the year before any calculation";

    spin(pYear, year + 1);
    EXPECT_EQ(settings.finalYear, year + 1);
    EXPECT_EQ(pFrame->pControls->final990yearDisplay, year + 1);

    wxRadioBox* pLevels = childWithId<wxRadioBox>(pFrame, ControlMessageLevel);
    ASSERT_EQ(pLevels->GetCount(), 5u);
    EXPECT_EQ(pLevels->GetLabel(), "Messaging");
    const char* labels[] = {"Minimal", "Explain", "All Info", "Testing", "Debugging"};
    wxTextCtrl* pShown = nullptr;
    for (wxWindow* pSibling : pLevels->GetParent()->GetChildren())
        if (wxTextCtrl* pText = wxDynamicCast(pSibling, wxTextCtrl)) pShown = pText;
    ASSERT_NE(pShown, nullptr);
    EXPECT_EQ(pShown->GetValue(), "Minimal");
    for (int level : {4, 1, 3, 0}) {
        pLevels->SetSelection(level);
        wxCommandEvent choice(wxEVT_RADIOBOX, ControlMessageLevel);
        choice.SetEventObject(pLevels);
        choice.SetInt(level);
        pLevels->GetEventHandler()->ProcessEvent(choice);
        EXPECT_EQ(messagesVerbosity, level);
        EXPECT_EQ(pLevels->GetString(level), labels[level]);
        EXPECT_EQ(pShown->GetValue(), labels[level]);
    }
}

// A year typed into the year box, not yet confirmed with Enter or by leaving
// the box, is the year calculated, whichever way Calculate is started.
TEST_F(WindowTest, TypedYearIsTheYearCalculated) {
    readFile(fixture("colours.tsv"));
    wxSpinCtrl* pYear = childWithId<wxSpinCtrl>(pFrame, ControlFinalYear);
    const int last = pYear->GetMax();
    struct Case {
        const char* typed;
        int calculated; // the year the report is for; the box shows it afterwards
    } cases[] = {
        {"2021", 2021},
        {"", 2021},     // an emptied box: the year before stays
        {"1999", 2010}, // below the range: its first year
        {"2999", last}, // above it: its last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        gtk_entry_set_text(GTK_ENTRY(pYear->GetHandle()), c.typed); // as typed, focus still in the box
        command(CommandCalculate);                                     // Alt-C
        wxString expected = wxString::Format("! Form 990 report is for year %d", c.calculated);
        std::vector<wxString> report = reportLines();
        EXPECT_TRUE(hasLine(report, expected));
        EXPECT_EQ(settings.finalYear, c.calculated);
        EXPECT_EQ(pYear->GetValue(), c.calculated);
        pFrame->pReportPanel->clear();
    }
}

TEST_F(WindowTest, ControlsStartFromTheCommandLine) {
    struct Case {
        long year; // as after -r YEAR -d 3
        int shown; // the year box
        int last;  // the last year it offers
    } cases[] = {
        {2019, 2019, 2024},
        {2000, 2010, 2010},                   // below the first year the box offers
        {-5, 2010, 2010},                     // before the common era
        {2147483647, 2147483647, 2147483647}, // the largest year the box can hold
        {99999999999, 2147483647, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        pFrame->Destroy();
        settle();
        settings.finalYear = c.year;
        messagesSetVerbosity(VerbosityTesting);
        openMainWindow();
        wxSpinCtrl* pYear = childWithId<wxSpinCtrl>(pFrame, ControlFinalYear);
        EXPECT_EQ(pYear->GetValue(), c.shown);
        EXPECT_EQ(pYear->GetMin(), 2010);
        EXPECT_EQ(pYear->GetMax(), c.last);
        EXPECT_EQ(settings.finalYear, c.year) << "the core keeps the year until the user changes it";
        EXPECT_EQ(childWithId<wxRadioBox>(pFrame, ControlMessageLevel)->GetStringSelection(), "Testing");
    }
}

// Every entry of the menus shows its own help in the status bar while it is
// highlighted.
TEST_F(WindowTest, MenuEntriesShowTheirOwnHelp) {
    wxMenuBar* pMenus = pFrame->GetMenuBar();
    int entries = 0;
    for (size_t menu = 0; menu < pMenus->GetMenuCount(); ++menu) {
        for (wxMenuItem* pItem : pMenus->GetMenu(menu)->GetMenuItems()) {
            if (pItem->IsSeparator()) continue;
            SCOPED_TRACE(pItem->GetItemLabelText());
            ++entries;
            wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, pItem->GetId(), pMenus->GetMenu(menu));
            highlight.SetEventObject(pFrame);
            pFrame->GetEventHandler()->ProcessEvent(highlight);
            EXPECT_FALSE(pItem->GetHelp().empty());
            EXPECT_EQ(pFrame->GetStatusBar()->GetStatusText(0), pItem->GetHelp());
        }
    }
    EXPECT_GE(entries, 8);
}

// A read whose file dialog is cancelled opens no viewer and takes no slot:
// the next list read takes the first slot, and Calculate still asks.
TEST_F(WindowTest, CancelledReadLeavesNoTrace) {
    readFile(wxEmptyString);
    EXPECT_EQ(wxTopLevelWindows.size(), 1u) << "no viewer";
    EXPECT_EQ(viewer(0), nullptr);
    dialogs.answerMessage(wxID_CANCEL);
    command(CommandCalculate);
    ASSERT_EQ(dialogs.seen.size(), 2u);
    EXPECT_EQ(dialogs.seen[1].message, "No sources of funding have been read yet. Are you sure?");

    std::string path = fixture("colours.tsv");
    readFile(path);
    ASSERT_NE(viewer(0), nullptr);
    EXPECT_EQ(viewer(0)->GetTitle(), "File: " + wxString(path));
    EXPECT_EQ(viewer(1), nullptr);
}

// The same donation list saved in UTF-8 (with a byte order mark and Windows
// line breaks), in UTF-8 with carriage returns alone as line breaks, in
// Windows-1252 (with no line break after the last line), and in UTF-16 of
// both byte orders (with a byte order mark and Windows line breaks).
struct EncodedList {
    const char* file;
    int problemRows; // line 4's error and line 5's: one per byte of the euro sign, and the amount
};

class EncodedListTest : public WindowTest, public ::testing::WithParamInterface<EncodedList> {};

TEST_P(EncodedListTest, LoadsShowsAndClassifiesLikeTheBatchReader) {
    std::string path = fixture(GetParam().file);
    readFile(path);
    ASSERT_NE(viewerText(0), nullptr);
    wxStyledTextCtrl* pText = viewerText(0);
    std::vector<wxString> expected = {
        wxString::FromUTF8("Jos\xC3\xA9 N\xC3\xBA\xC3\xB1" "ez\t12/25/2020\t$100.00"),
        wxString::FromUTF8("Caf\xC3\xA9 Soci\xC3\xA9t\xC3\xA9\tCharity"),
        wxString::FromUTF8("Caf\xC3\xA9 Soci\xC3\xA9t\xC3\xA9\t1/15/2021\t$2,000.00"),
        wxString::FromUTF8("Zo\xC3\xAB \xE2\x80\x9C" "Beth\xE2\x80\x9D Kr\xC3\xA4mer without a tab"),
        wxString::FromUTF8("Zo\xC3\xAB\t12/25/2020\t7\xE2\x82\xAC"),
        wxString::FromUTF8("Zo\xC3\xAB\t12/26/2020\t$30.00"),
    };
    EXPECT_EQ(lines(pText), expected);
    expectColours(pText, {
                             {0, LineIsFundingAmount, true, blue, false, {}},
                             {1, LineIsSourceType, true, darkGreen, false, {}},
                             {2, LineIsFundingAmount, true, blue, false, {}},
                             {3, LineIsError, true, black, true, red},
                             {4, LineInvalidAmount, true, black, true, red},
                             {5, LineIsFundingAmount, true, blue, false, {}},
                         });
    expectPositionsMatchViewer(pFrame, 0, GetParam().problemRows);
    EXPECT_GE(problemRow(wxString::FromUTF8("Kr\xC3\xA4mer without a tab")), 0) << "messages show the letters";

    std::vector<DonorSnapshot> shown = donorTable();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].total, 10000);
    EXPECT_EQ(shown[1].total, 200000);
    EXPECT_EQ(shown[1].source, SourceCharity);
    expectBatchReaderAgrees(path, shown);
}

INSTANTIATE_TEST_SUITE_P(Encodings, EncodedListTest,
                         ::testing::Values(EncodedList{"utf8_bom_crlf.tsv", 2}, EncodedList{"utf8_cr.tsv", 2},
                                           EncodedList{"cp1252.tsv", 2}, EncodedList{"utf16le_crlf.tsv", 2},
                                           EncodedList{"utf16be_crlf.tsv", 2}));

// A sheet of a workbook, chosen by name, shows its rows as lines of their
// cells (row n on line n, an empty row as an empty line), coloured and read
// as the batch reader reads them, and its problems name the sheet and row.
class WorkbookListTest : public WindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WorkbookListTest, ShowsTheChosenSheetRowByRow) {
    sheetChoose("Gifts");
    std::string path = fixture((std::string("../sheets/") + GetParam()).c_str());
    readFile(path);
    ASSERT_NE(viewerText(0), nullptr);
    wxStyledTextCtrl* pText = viewerText(0);
    std::vector<wxString> expected = {
        "Donor\tGift Date\tAmount",       "Ada Lovelace\t12/25/2020\t1250", "",
        "Bob Builder\t3/1/2021\t12.345",  "Carol Formula\t2/28/2021\t50",
        "Dee Typed\t3/4/2021\t$1,000.00", "Eve Twoline\t4/15/2021\t-5",
    };
    EXPECT_EQ(lines(pText), expected);
    expectColours(pText, {
                             {1, LineIsFundingAmount, true, blue, false, {}},
                             {6, LineIsFundingAmount, true, blue, false, {}},
                         });
    EXPECT_GE(problemRow(wxString(", sheet Gifts, row 1: ")), 0) << "the header row is told by its row";
    std::vector<DonorSnapshot> shown = donorTable();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[1].total, 1235) << "12.345 is $12.35";
    expectBatchReaderAgrees(path, shown);
}

INSTANTIATE_TEST_SUITE_P(Workbooks, WorkbookListTest, ::testing::Values("gifts.xlsx", "gifts.ods"));

// What each kind of message puts into the two panels.
TEST_F(WindowTest, MessagesReachThePanelsByKind) {
    struct Case {
        void (*start)();
        const char* first;  // line of the first piece
        const char* second; // line of a later piece
        int problemRows;    // rows the message adds to the problems panel
    } cases[] = {
        {[] { messagesStartComment(); }, "! first", "! second", 0},
        {[] { messagesStartArgumentsError(); }, "! Argument-Issue: first", "! Argument-Issue: second", 2},
        {[] { messagesStartInfo(0, -1); }, "! INFO: first", "! INFO: second", 0},
        {[] { messagesStartInfo(12, 40); }, "! INFO: line 12: first", "! INFO: second", 1},
        {[] { messagesStartWarning(3, 7); }, "% WARNING: line 3: first", "% WARNING: second", 2},
        {[] { messagesStartError(0, -1); }, "? ERROR: first", "? ERROR: second", 2},
        {[] { messagesStartCalculationError(); }, "? ERROR in calculations: first", "? ERROR in calculations: second", 2},
        {[] { messagesStartBug(9, -1); }, "? BUG: line 9: first", "? BUG: second", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        size_t reportBefore = reportLines().size();
        size_t problemsBefore = problemLines().size();
        c.start();
        messagesContinuationText("first");
        messagesEOL();
        messagesContinuationLine("second");
        messagesEOL();
        std::vector<wxString> report = reportLines();
        ASSERT_EQ(report.size(), reportBefore + 2);
        EXPECT_EQ(report[reportBefore], c.first);
        EXPECT_EQ(report[reportBefore + 1], c.second);
        std::vector<wxString> problems = problemLines();
        ASSERT_EQ(problems.size(), problemsBefore + c.problemRows);
        if (c.problemRows > 0) {
            EXPECT_EQ(problems[problemsBefore], c.first);
        }
        if (c.problemRows > 1) {
            EXPECT_EQ(problems[problemsBefore + 1], c.second);
        }
    }
    ASSERT_FALSE(pLog->records.empty());
    EXPECT_EQ(pLog->records.front().first, wxLOG_Error);
    EXPECT_EQ(pLog->records.front().second, "? BUG: line 9: first");
}

TEST_F(WindowTest, ReportTextIsShownLineByLine) {
    size_t before = reportLines().size();
    messagesSendToReport("!Part II");
    EXPECT_EQ(reportLines().size(), before) << "no line until its break comes";
    messagesSendToReport(" line 1\n!Zo\xC3");
    messagesSendToReport("\xAB\n\n");
    std::vector<wxString> report = reportLines();
    ASSERT_EQ(report.size(), before + 3);
    EXPECT_EQ(report[before], "!Part II line 1");
    EXPECT_EQ(report[before + 1], wxString::FromUTF8("!Zo\xC3\xAB")) << "a letter split between two sends";
    EXPECT_EQ(report[before + 2], "");
}

TEST_F(WindowTest, HelpTextsAndUsageAreShown) {
    const wxString caption = "About Quindlemarr form 990 Schedule A calculator";
    for (int i = 0; i < 2; ++i) dialogs.answerMessage(wxID_OK);
    dialogs.answerWith([](wxDialog*) { return static_cast<int>(wxID_OK); });
    command(CommandAbout);
    command(CommandProgramHelp);
    command(CommandProgramUsage);
    ASSERT_EQ(dialogs.seen.size(), 3u);
    EXPECT_EQ(dialogs.seen[0].caption, caption);
    EXPECT_TRUE(dialogs.seen[0].message.StartsWith("Quindlemarr version 2(4)-11\n\n"));
    EXPECT_EQ(dialogs.seen[1].caption, caption);
    EXPECT_TRUE(dialogs.seen[1].message.StartsWith("Public support calculation for a 501(c)(3) charity is complex. \n"));
    // The help tells of what the window offers today.
    for (const char* topic : {"First 501(c)(3) Year", "Tax Year Begins In", "Schedule A Worksheet", "CSV", "UTF-16",
                              "Support Trend", "Start Over", "Reload Lists", "Fixing a problem", "Order of Lists"})
        EXPECT_TRUE(dialogs.seen[1].message.Contains(topic)) << topic;
    EXPECT_EQ(dialogs.seen[2].kind, "shown");
    EXPECT_TRUE(dialogs.seen[2].message.Contains("--finalYear")) << "the usage reaches the user in a box";
    EXPECT_TRUE(dialogs.seen[2].fixedWidth) << "the usage's columns line up";
    EXPECT_FALSE(dialogs.seen[2].editable);
}
