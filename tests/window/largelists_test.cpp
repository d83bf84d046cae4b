// Large lists in the window: a list of a million lines opens in a viewer
// whose every line can be reached (by a problem row, by Go to Line, by
// Find, through their keys as the user presses them), and a reading the
// user cancels from its progress dialog leaves the
// donor table, the messages and the panels as they were before it.
#include <wx/button.h>
#include <wx/fdrepdlg.h>
#include <wx/frame.h>
#include <wx/progdlg.h>
#include <wx/statusbr.h>
#include <wx/stc/stc.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <vector>

#include "identifiers.h"
#include "mainframe.h"
#include "messages.h"
#include "readprogress.h"
#include "textpanel.h"
#include "window_support.h"

namespace {

constexpr long millionLines = 1000000;
constexpr long middleLine = 500000;

// A list of a million lines: amounts of a thousand names, one name met only
// in the middle, and an amount that is no amount on the last line.
std::string millionLineList() {
    std::string text;
    text.reserve(32 * millionLines);
    for (long line = 1; line < millionLines; ++line) {
        text += line == middleLine ? "Middle Name Quincy" : "Donor " + std::to_string(line % 1000);
        text += "\t12/25/2020\t$1.00\n";
    }
    text += "Donor X\t12/25/2020\t12a\n";
    return text;
}

wxString statusOf(wxFrame* pViewer, int field = 0) { return pViewer->GetStatusBar()->GetStatusText(field); }

// Whether line (from 1) is among the lines the viewer shows.
bool onScreen(wxStyledTextCtrl* pText, long line) {
    long first = pText->GetFirstVisibleLine();
    return line - 1 >= first && line - 1 < first + pText->LinesOnScreen();
}

// Presses key with modifiers on the viewer's text, as the user does, and
// lets the program answer until done says it has.
void press(wxStyledTextCtrl* pText, int key, int modifiers, const std::function<bool()>& done) {
    pText->SetFocus();
    settle();
    wxUIActionSimulator().Char(key, modifiers);
    for (int wait = 0; wait < 300 && !done(); ++wait) {
        settle();
        wxMilliSleep(10);
    }
}

} // namespace

TEST_F(WindowTest, AMillionLineListIsShownWholeAndEveryLineReachedAndFound) {
    TemporaryFolder folder;
    readFile(folder.write("million.tsv", millionLineList()));
    Viewer* pViewer = viewer(0);
    ASSERT_NE(pViewer, nullptr);
    wxStyledTextCtrl* pText = viewerText(0);
    ASSERT_EQ(pText->GetLineCount(), millionLines);
    EXPECT_EQ(statusOf(pViewer), "Line 1 of 1000000");
    EXPECT_EQ(pText->GetLineText(millionLines - 1), "Donor X\t12/25/2020\t12a");
    EXPECT_GT(pText->GetMarginWidth(0), pText->TextWidth(wxSTC_STYLE_LINENUMBER, "99999")) << "room for 1000000";

    // The problem of the last line leads to it.
    long row = problemRow(" line 1000000: ");
    ASSERT_GE(row, 0);
    clickAt(pFrame->pErrorMessagesPanel->pText, pointOn(pFrame->pErrorMessagesPanel->pText, 3, row));
    EXPECT_EQ(pText->GetSelectedText(), "Donor X\t12/25/2020\t12a");
    EXPECT_EQ(statusOf(pViewer), "Line 1000000 of 1000000");
    EXPECT_TRUE(onScreen(pText, millionLines));

    // Go to Line, from the top; a number past the end goes to the last line.
    struct Case {
        const char* typed;
        long line;
    } cases[] = {{"1000000", millionLines}, {" 250000 ", 250000}, {"5000000", millionLines}, {"1", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        pText->SetEmptySelection(0);
        dialogs.answerText(c.typed);
        size_t seen = dialogs.seen.size();
        press(pText, 'g', wxMOD_CONTROL, [&] { return dialogs.seen.size() > seen; });
        ASSERT_EQ(dialogs.seen.size(), seen + 1) << "Ctrl-G opens Go to Line";
        EXPECT_EQ(dialogs.seen.back().kind, "text");
        EXPECT_EQ(dialogs.seen.back().message, "Line number (1 to 1000000):");
        EXPECT_EQ(pText->GetSelectedText(), pText->GetLineText(c.line - 1));
        EXPECT_EQ(statusOf(pViewer), wxString::Format("Line %ld of 1000000", c.line));
        EXPECT_TRUE(onScreen(pText, c.line));
    }

    // Find, through the find dialog that Ctrl-F opens, then Find Next and
    // Find Previous: a name met once, in the middle, is found from either
    // end, in any letter case unless asked to match it; what is not there
    // is said so.
    wxFindReplaceDialog* pDialog = nullptr;
    press(pText, 'f', wxMOD_CONTROL, [&] {
        for (wxWindow* pChild : pViewer->GetChildren())
            if (wxFindReplaceDialog* pFound = wxDynamicCast(pChild, wxFindReplaceDialog)) pDialog = pFound;
        return pDialog != nullptr;
    });
    ASSERT_NE(pDialog, nullptr) << "Ctrl-F opens the find dialog";
    EXPECT_TRUE(pDialog->IsShown());

    struct FindCase {
        const char* what;
        int flags;
        long from; // the line the caret is on
        long line; // where it is found, 0 for nowhere
    } finds[] = {
        {"Middle Name Quincy", wxFR_DOWN, 1, middleLine},
        {"middle name quincy", wxFR_DOWN, 1, middleLine},
        {"middle name quincy", wxFR_DOWN | wxFR_MATCHCASE, 1, 0},
        {"Middle Name Quincy", 0, millionLines, middleLine},         // up from the end
        {"Middle Name Quincy", wxFR_DOWN, middleLine + 1, middleLine}, // round the end
        {"Nobody Here", wxFR_DOWN, 1, 0},
        {"Donor X", wxFR_DOWN | wxFR_WHOLEWORD, 1, millionLines},
    };
    for (const FindCase& c : finds) {
        SCOPED_TRACE(c.what);
        int start = pText->PositionFromLine(static_cast<int>(c.from - 1));
        pText->SetEmptySelection(start);
        wxFindDialogEvent event(wxEVT_FIND, pDialog->GetId());
        event.SetEventObject(pDialog);
        event.SetFindString(c.what);
        event.SetFlags(c.flags);
        pDialog->Send(event);
        settle();
        if (c.line == 0) {
            EXPECT_EQ(pText->GetSelectedText(), "");
            EXPECT_EQ(statusOf(pViewer, 1), wxString("Not found: ") + c.what);
            continue;
        }
        EXPECT_EQ(pText->GetSelectedText().Lower(), wxString(c.what).Lower());
        EXPECT_EQ(statusOf(pViewer), wxString::Format("Line %ld of 1000000", c.line));
        EXPECT_TRUE(onScreen(pText, c.line));
        EXPECT_EQ(statusOf(pViewer, 1), "");
    }

    // Find Next (F3) and Find Previous (Shift-F3) look for the same text
    // again.
    pText->SetEmptySelection(0);
    press(pText, WXK_F3, wxMOD_NONE, [&] { return statusOf(pViewer) == "Line 1000000 of 1000000"; });
    EXPECT_EQ(statusOf(pViewer), "Line 1000000 of 1000000");
    pText->SetEmptySelection(pText->PositionFromLine(10));
    press(pText, WXK_F3, wxMOD_SHIFT, [&] { return statusOf(pViewer) == "Line 1000000 of 1000000"; });
    EXPECT_EQ(statusOf(pViewer), "Line 1000000 of 1000000") << "the only one, found again round the start";
}

// A reading cancelled in its progress dialog: the donor table, the message
// counts, the problems panel and its log, and the report panel are as they
// were before it, the report says so, and the list can be read again.
TEST_F(WindowTest, ACancelledReadingLeavesEverythingAsItWas) {
    readFile(fixture("colours.tsv"));
    // The report of a Calculate on the table, alone.
    auto calculated = [this] {
        pFrame->pReportPanel->clear();
        command(CommandCalculate);
        return reportLines();
    };
    std::vector<wxString> reportBefore = calculated();
    std::vector<wxString> problemsBefore = problemLines();
    MessagesCheckpoint countsBefore = messagesCheckpoint();
    // What the next Calculate reports (its closing lines count the messages
    // of the calculations before it), taken back at once.
    std::vector<wxString> reportNext = calculated();
    messagesRestore(countsBefore);
    pFrame->pReportPanel->clear();
    for (const wxString& line : reportBefore) pFrame->pReportPanel->AddLine(line);
    size_t windowsBefore = wxTopLevelWindows.size();

    // Names of the list read before and new ones, bound and credited, with
    // problems of every kind, far more lines than come before the first
    // report of progress.
    TemporaryFolder folder;
    std::string text = "Name\tDate\tAmount\nDonor A\tFamily\nNew Source\tGovernment\n";
    for (int line = 0; line < 30000; ++line)
        text += (line % 3 ? "Donor B" : "Name " + std::to_string(line)) + "\t1/" + std::to_string(line % 28 + 1) +
                "/2021\t$" + std::to_string(line % 500) + ".25\n" + (line % 1000 ? "" : "Donor C\t13/45/2021\t$1\n");
    std::string path = folder.write("cancelled.tsv", text);

    std::vector<wxString> messages; // what the progress dialog said
    ReadProgress::shownAfter = 0;
    ReadProgress::watcher = [&messages](wxWindow* pDialog) {
        wxProgressDialog* pProgress = wxDynamicCast(pDialog, wxProgressDialog);
        ASSERT_NE(pProgress, nullptr);
        messages.push_back(pProgress->GetMessage());
        wxButton* pCancel = wxDynamicCast(pDialog->FindWindow(wxID_CANCEL), wxButton);
        ASSERT_NE(pCancel, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
        click.SetEventObject(pCancel);
        pCancel->GetEventHandler()->ProcessEvent(click);
    };
    readFile(path);
    ReadProgress::watcher = nullptr;
    ReadProgress::shownAfter = 500;
    settle();

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].Matches("4*096 lines read, *% of the list")) << messages[0];
    EXPECT_EQ(viewer(1), nullptr);
    EXPECT_EQ(wxTopLevelWindows.size(), windowsBefore) << "no viewer is left open";
    EXPECT_EQ(problemLines(), problemsBefore);
    MessagesCheckpoint counts = messagesCheckpoint();
    EXPECT_EQ(counts.infos, countsBefore.infos);
    EXPECT_EQ(counts.warnings, countsBefore.warnings);
    EXPECT_EQ(counts.errors, countsBefore.errors);
    EXPECT_EQ(counts.logged, countsBefore.logged);
    std::vector<wxString> report = reportLines();
    ASSERT_EQ(report.size(), reportBefore.size() + 1);
    EXPECT_EQ(std::vector<wxString>(report.begin(), report.end() - 1), reportBefore);
    EXPECT_EQ(report.back(), "! Reading of '" + wxString(path) + "' cancelled: nothing of it was kept");
    EXPECT_EQ(calculated(), reportNext) << "the table and the counts are as they were";

    // Not taken for a list read already: it is read, into the next slot.
    readFile(path);
    ASSERT_NE(viewer(1), nullptr);
    EXPECT_EQ(viewerText(1)->GetLineCount(), 30033);
    EXPECT_NE(calculated(), reportNext);
}
