// Viewer windows as a treasurer works with them: a new viewer comes in front
// of the main window, a jump to a problem puts its line in the middle of the
// viewer, the status line tells the line of the caret, and a closed viewer's
// slot is not given to the next list.
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "host_hooks.h"
#include "mainframe.h"
#include "messages.h"
#include "textpanel.h"
#include "stacking.h"
#include "window_support.h"

namespace {

int stackingPlace(wxFrame* pFrame) { return stackingPlace(pFrame->GetHandle()); }

// A list of 300 lines with errors on lines 3, 40, 150 and 298.
std::string longList() {
    std::string text;
    for (int line = 1; line <= 300; ++line)
        text += line == 3 || line == 40 || line == 150 || line == 298
                    ? "Donor X\t12/25/2020\t12a\n"
                    : "Donor " + std::to_string(line) + "\t12/25/2020\t$1.00\n";
    return text;
}

wxString statusOf(wxFrame* pViewer) { return pViewer->GetStatusBar()->GetStatusText(0); }

} // namespace

TEST_F(WindowTest, NewViewerComesInFrontOfTheMainWindow) {
    readFile(fixture("colours.tsv"));
    readFile(fixture("cp1252.tsv"));
    int main = stackingPlace(pFrame);
    int first = stackingPlace(viewer(0));
    int second = stackingPlace(viewer(1));
    ASSERT_GE(main, 0);
    EXPECT_GT(first, main);
    EXPECT_GT(second, first) << "the newest in front";
}

// Wherever the line lies, its viewer is scrolled so that it sits in the
// middle, or as near as the text's ends allow; the status line follows.
TEST_F(WindowTest, JumpCentresTheLineAndTheStatusLineTellsIt) {
    TemporaryFolder folder;
    readFile(folder.write("long.tsv", longList()));
    wxFrame* pViewer = viewer(0);
    wxStyledTextCtrl* pText = viewerText(0);
    EXPECT_EQ(statusOf(pViewer), "Line 1 of 300");
    struct Case {
        int line;
        const char* place; // where the line should be seen
    } cases[] = {
        {150, "middle"}, // far below the first rows
        {3, "top"},      // above the middle of the first rows
        {298, "bottom"}, // below the middle of the last rows
        {40, "middle"},  // back up from the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        long row = problemRow(wxString::Format(" line %d: ", c.line));
        ASSERT_GE(row, 0);
        clickAt(pFrame->pErrorMessagesPanel->pText, pointOn(pFrame->pErrorMessagesPanel->pText, 3, row));
        EXPECT_EQ(pText->GetSelectedText(), "Donor X\t12/25/2020\t12a");
        EXPECT_EQ(statusOf(pViewer), wxString::Format("Line %d of 300", c.line));

        int lineHeight = pText->TextHeight(c.line - 1);
        int middle = pText->GetClientSize().y / 2;
        int y = pText->PointFromPosition(pText->XYToPosition(0, c.line - 1)).y + lineHeight / 2;
        if (std::string(c.place) == "middle") {
            EXPECT_NEAR(y, middle, 1.5 * lineHeight);
        } else if (std::string(c.place) == "top") {
            EXPECT_LT(y, middle - 2 * lineHeight);
        } else {
            EXPECT_GT(y, middle + 2 * lineHeight);
            EXPECT_LT(y, 2 * middle);
        }
    }

    // The caret moved by hand.
    pText->SetInsertionPoint(pText->XYToPosition(2, 9));
    settle();
    EXPECT_EQ(statusOf(pViewer), "Line 10 of 300");
}

// A list read after a viewer was closed takes the next slot, not the closed
// one: the closed list's problems still lead nowhere, and the new list's
// lead to its own viewer.
TEST_F(WindowTest, ClosedViewersSlotIsNotGivenToTheNextList) {
    readFile(fixture("colours.tsv"));
    readFile(fixture("cp1252.tsv"));
    viewer(0)->Close();
    settle();
    std::string path = fixture("utf8_cr.tsv");
    readFile(path);
    EXPECT_EQ(viewer(0), nullptr);
    ASSERT_NE(viewer(2), nullptr);
    EXPECT_EQ(viewer(2)->GetTitle(), "File: " + wxString(path));
    EXPECT_EQ(wxTopLevelWindows.size(), 3u);

    struct Case {
        const char* row; // of the problems panel
        int file;        // the file ID it names
        bool leads;      // to a viewer
    } cases[] = {
        {"colours.tsv line 10: ", 0, false},
        {"cp1252.tsv line 4: ", 1, true},
        {"utf8_cr.tsv line 4: ", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        int file = -1;
        long line = -1, position = -1;
        ASSERT_TRUE(messagesLookupError(problemRow(c.row), file, line, position));
        EXPECT_EQ(file, c.file);
        EXPECT_EQ(messageShowFileLine(file, line, position), c.leads);
    }
    EXPECT_EQ(viewerText(2)->GetSelectedText(), lines(viewerText(2))[3]);
}
