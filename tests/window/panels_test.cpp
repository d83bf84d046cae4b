// The main window's two panels: the report in a fixed-width font taking most
// of the height, and problem rows that name their list, show their kind in
// the viewers' colours and can be followed with the keyboard.
#include <wx/stc/stc.h>

#include "identifiers.h"
#include "mainframe.h"
#include "textpanel.h"
#include "window_support.h"

namespace {

// Sends a key press to the text control.
void press(wxStyledTextCtrl* pText, int keyCode) {
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = keyCode;
    key.SetEventObject(pText);
    pText->GetEventHandler()->ProcessEvent(key);
    settle();
}

} // namespace

TEST_F(WindowTest, ReportPanelIsFixedWidthAndTheTallerPanel) {
    readFile(fixture("colours.tsv"));
    command(CommandCalculate);
    wxStyledTextCtrl* pReport = pFrame->pReportPanel->pText;
    EXPECT_TRUE(pReport->GetFont().IsFixedWidth());
    // Measured as well: the report lines up its columns with blanks.
    EXPECT_EQ(pReport->GetTextExtent("iiiiiiiiii").x, pReport->GetTextExtent("WWWWWWWWWW").x);
    EXPECT_TRUE(pReport->StyleGetFont(pReport->GetStyleAt(pReport->GetLastPosition() - 2)).IsFixedWidth())
        << "appended text keeps the font";

    int reportHeight = pFrame->pReportPanel->GetSize().y;
    int problemsHeight = pFrame->pErrorMessagesPanel->GetSize().y;
    EXPECT_GE(reportHeight, 3 * problemsHeight / 2);
    // Counted in the lines of the font in use, whichever monospace face the
    // machine has: the window takes its size from it.
    EXPECT_GE(pReport->LinesOnScreen(), 20) << "report lines shown at a time";
    // The worksheet's grid, through column (f) and its boxes, is 89
    // characters wide.
    EXPECT_GE(pReport->GetClientSize().x, pReport->TextWidth(wxSTC_STYLE_DEFAULT, wxString('0', 89)))
        << "the worksheet's grid fits the report panel";
}

// A row about a line of a list names the list (without its folder) before
// the line number, in both panels; errors are black on red and warnings
// black on yellow in the problems panel, as in the viewers.
TEST_F(WindowTest, ProblemRowsNameTheirListAndShowTheirKind) {
    readFile(fixture("colours.tsv"));
    readFile(fixture("cp1252.tsv"));
    wxStyledTextCtrl* pProblems = pFrame->pErrorMessagesPanel->pText;
    struct Case {
        const char* start; // the row begins with this
        bool coloured;
        wxColour background;
    } cases[] = {
        {"! INFO: colours.tsv line 1: Ignoring line", false, {}},
        {"? ERROR: colours.tsv line 7: The date (second) field is blank", true, red},
        {"% WARNING: colours.tsv line 9: An amount of exactly zero", true, yellow},
        {"? ERROR: cp1252.tsv line 4: ", true, red},
    };
    std::vector<wxString> problems = problemLines();
    std::vector<wxString> report = reportLines();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        long row = -1;
        for (size_t i = 0; i < problems.size() && row < 0; ++i)
            if (problems[i].StartsWith(c.start)) row = static_cast<long>(i);
        ASSERT_GE(row, 0);
        EXPECT_TRUE(hasLine(report, problems[row])) << "the report has it too";
        for (long column : {0L, static_cast<long>(pProblems->GetLineLength(row)) - 1}) {
            Colours seen = coloursAt(pProblems, pProblems->XYToPosition(column, row));
            if (c.coloured) {
                EXPECT_EQ(seen.text, black);
                EXPECT_EQ(seen.background, c.background);
            } else {
                EXPECT_NE(seen.background, red);
                EXPECT_NE(seen.background, yellow);
            }
        }
    }
    // A message about no line of a list names none.
    EXPECT_FALSE(reportLines().back().Contains(".tsv line")) << reportLines().back();
}

// Up and Down select a row of the problems panel; Enter follows it as a
// click does.
TEST_F(WindowTest, ProblemRowsAreFollowedWithTheKeyboard) {
    readFile(fixture("colours.tsv"));
    wxStyledTextCtrl* pProblems = pFrame->pErrorMessagesPanel->pText;
    wxStyledTextCtrl* pViewer = viewerText(0);
    long titlesRow = problemRow(" line 1: "); // the column titles
    long nameRow = problemRow(" line 6: ");   // no name
    long dateRow = problemRow(" line 7: ");   // a blank date
    ASSERT_GE(titlesRow, 0);
    ASSERT_EQ(nameRow, titlesRow + 1);
    ASSERT_EQ(dateRow, titlesRow + 2);
    pProblems->GotoPos(pProblems->XYToPosition(0, nameRow));

    press(pProblems, WXK_DOWN);
    EXPECT_EQ(pProblems->GetSelectedText(), problemLines()[dateRow]);
    viewer(0)->Hide();
    press(pProblems, WXK_RETURN);
    EXPECT_TRUE(viewer(0)->IsShown());
    EXPECT_EQ(pViewer->GetSelectedText(), "Donor B\t\t100");

    press(pProblems, WXK_UP);
    EXPECT_EQ(pProblems->GetSelectedText(), problemLines()[nameRow]);
    press(pProblems, WXK_UP);
    EXPECT_EQ(pProblems->GetSelectedText(), problemLines()[titlesRow]);
    press(pProblems, WXK_NUMPAD_ENTER);
    EXPECT_EQ(pViewer->GetSelectedText(), "Name\tDate\tAmount");

    // Up from the first row stays on it.
    pProblems->SetInsertionPoint(0);
    press(pProblems, WXK_UP);
    EXPECT_EQ(pProblems->GetSelectedText(), problemLines()[0]);
}
