// The File menu's commands for working through several lists: Start Over,
// Reload Lists; the open dialog and lists dropped on the window.
#include <wx/dnd.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "analysis.h"
#include "host_hooks.h"
#include "identifiers.h"
#include "mainframe.h"
#include "messages.h"
#include "controls.h"
#include "textpanel.h"
#include "window_support.h"

namespace {

// The total credited to name in the donor table, or -1 when it has none.
long donorTotal(const char* name) {
    for (int i = 0; i < static_cast<int>(numberOfDonors); ++i)
        if (std::string(allDonors[i].donorName) == name) return allDonors[i].totalDonations;
    return -1;
}

} // namespace

// Start Over asks first; on OK it leaves the window as at start, but for the
// year and the message level the user chose.
TEST_F(WindowTest, StartOverEmptiesEverythingButTheSettings) {
    const wxString question = "Start over: close every viewer and empty the report, the problems and the donor table?";
    wxMenuBar* pMenus = pFrame->GetMenuBar();
    std::vector<wxString> atStart = reportLines();
    wxPoint firstViewer;
    readFile(fixture("colours.tsv"));
    firstViewer = viewer(0)->GetPosition();
    readFile(fixture("utf8_bom_crlf.tsv"));
    command(CommandCalculate);
    messagesSetVerbosity(VerbosityExplaination);
    settings.finalYear = 2021;
    std::vector<wxString> report = reportLines();
    std::vector<wxString> problems = problemLines();

    dialogs.seen.clear();
    dialogs.answerMessage(wxID_CANCEL);
    command(CommandStartOver);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].message, question);
    EXPECT_EQ(dialogs.seen[0].style & (wxOK | wxCANCEL | wxCANCEL_DEFAULT), wxOK | wxCANCEL | wxCANCEL_DEFAULT);
    EXPECT_EQ(reportLines(), report) << "Cancel changes nothing";
    EXPECT_EQ(problemLines(), problems);
    EXPECT_EQ(wxTopLevelWindows.size(), 3u);

    dialogs.answerMessage(wxID_OK);
    command(CommandStartOver);
    EXPECT_EQ(wxTopLevelWindows.size(), 1u) << "every viewer closed";
    EXPECT_EQ(viewer(0), nullptr);
    EXPECT_TRUE(problemLines().empty());
    EXPECT_EQ(allDonors[0].donorName[0], '\0') << "the donor table is empty";
    EXPECT_EQ(messagesErrorCount, 0);
    EXPECT_EQ(messagesWarningCount, 0);
    EXPECT_FALSE(pMenus->IsEnabled(CommandSaveReport));
    EXPECT_FALSE(pMenus->IsEnabled(CommandReload));
    EXPECT_EQ(messagesVerbosity, VerbosityExplaination);
    EXPECT_EQ(settings.finalYear, 2021);
    std::vector<wxString> fresh = reportLines();
    ASSERT_FALSE(fresh.empty());
    EXPECT_EQ(fresh[0], "! Messaging enabled:");
    EXPECT_EQ(fresh.size(), atStart.size() + 1) << "the levels now enabled, and nothing else";

    // As after a fresh start: the first slot, the first place, Calculate
    // asks, and a problem leads to the new list's own line.
    std::string path = fixture("cp1252.tsv");
    readFile(path);
    ASSERT_NE(viewer(0), nullptr);
    EXPECT_EQ(viewer(0)->GetPosition(), firstViewer);
    long row = problemRow("cp1252.tsv line 4: ");
    ASSERT_EQ(row, 0);
    int file = -1;
    long line = -1, position = -1;
    ASSERT_TRUE(messagesLookupError(row, file, line, position));
    EXPECT_EQ(file, 0);
    EXPECT_EQ(line, 4);
    EXPECT_EQ(position, viewerText(0)->XYToPosition(0, 3));

    command(CommandCalculate);
    std::vector<wxString> after = reportLines();
    // Only the new list's problems are counted at the close, as in a run
    // that reads it alone.
    for (const char* count : {"! INFO: No Warnings.", "! INFO: 2 Errors reading and reporting on donation list(s)."})
        EXPECT_TRUE(hasLine(after, count)) << count;
    EXPECT_EQ(donorTotal("Zo\xEB"), 3000) << "only the new list's amounts";
}

// Reload Lists reads every list read so far again, as it is on disk now, in
// the same order, into an empty table, and calculates.
TEST_F(WindowTest, ReloadListsReadsTheCorrectedListsAgain) {
    TemporaryFolder folder;
    std::string roles = folder.write("roles.tsv", "City Arts Council\tGovernment\n");
    std::string gifts = folder.write("gifts.tsv", "Donor A\t12/25/2020\t$100.00\nDonor B\t12/25/2020\t12a\n");
    wxMenuBar* pMenus = pFrame->GetMenuBar();
    EXPECT_FALSE(pMenus->IsEnabled(CommandReload)) << "nothing to reload yet";
    readFile(roles);
    readFile(gifts);
    EXPECT_TRUE(pMenus->IsEnabled(CommandReload));
    viewer(0)->Close(); // a viewer closed by hand: its list is still read again
    settle();
    ASSERT_GE(problemRow("gifts.tsv line 2: "), 0);

    folder.write("gifts.tsv", "Donor A\t12/25/2020\t$250.00\nDonor B\t12/25/2020\t$12.00\n"
                              "City Arts Council\t3/1/2021\t$5,000.00\n");
    dialogs.seen.clear();
    command(CommandReload);
    EXPECT_TRUE(dialogs.seen.empty()) << "no question: the lists are read again as they are";
    EXPECT_EQ(wxTopLevelWindows.size(), 3u);
    ASSERT_NE(viewer(1), nullptr);
    EXPECT_EQ(viewer(0)->GetTitle(), "File: " + wxString(roles));
    EXPECT_EQ(viewer(1)->GetTitle(), "File: " + wxString(gifts));
    EXPECT_EQ(lines(viewerText(1)).size(), 3u);
    EXPECT_TRUE(problemLines().empty()) << problemLines().front();
    EXPECT_EQ(donorTotal("Donor A"), 25000) << "counted once, as it is now";
    EXPECT_EQ(donorTotal("City Arts Council"), 500000);
    EXPECT_EQ(allDonors[0].source, SourceGovernment) << "the roles were read first";
    std::vector<wxString> report = reportLines();
    EXPECT_TRUE(hasLine(report, wxString::Format("! Form 990 report is for year %ld", settings.finalYear)))
        << "calculated";
    EXPECT_TRUE(pMenus->IsEnabled(CommandSaveReport));
}

// The open dialog lets several lists be chosen at once, offers donation
// lists or any file, and next time starts in the folder of the lists
// chosen.  (Several chosen lists are read as dropped ones are, below.)
TEST_F(WindowTest, OpenDialogTakesSeveralListsAndRemembersTheirFolder) {
    TemporaryFolder folder;
    std::string roles = folder.write("roles.tsv", "Donor A\tOfficer\n");
    readFile(roles);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_TRUE(dialogs.seen[0].style & wxFD_MULTIPLE);
    EXPECT_EQ(dialogs.seen[0].wildcard,
              "Donation lists (*.tsv;*.txt;*.csv;*.xlsx;*.ods)|*.tsv;*.txt;*.csv;*.xlsx;*.ods|All files|*");
    ASSERT_NE(viewer(0), nullptr);
    EXPECT_EQ(viewer(0)->GetTitle(), "File: " + wxString(roles));
    EXPECT_EQ(allDonors[0].source, SourceOfficer);

    readFile(wxEmptyString);
    ASSERT_EQ(dialogs.seen.size(), 2u);
    EXPECT_EQ(dialogs.seen[1].directory, wxString(folder.path));
}

// Lists dropped anywhere on the main window are read as if opened, in the
// order dropped.
TEST_F(WindowTest, ListsDroppedOnTheMainWindowAreRead) {
    std::vector<std::string> paths = {fixture("colours.tsv"), fixture("cp1252.tsv"), fixture("utf8_cr.tsv")};
    struct Case {
        wxWindow* pOnto;
        std::vector<std::string> lists;
    } cases[] = {
        {pFrame->pErrorMessagesPanel->pText, {paths[0], paths[1]}},
        {pFrame->pReportPanel->pText, {paths[2]}},
    };
    for (const Case& c : cases) {
        wxFileDropTarget* pTarget = dynamic_cast<wxFileDropTarget*>(c.pOnto->GetDropTarget());
        ASSERT_NE(pTarget, nullptr);
        wxArrayString dropped;
        for (const std::string& list : c.lists) dropped.Add(list);
        EXPECT_TRUE(pTarget->OnDropFiles(10, 10, dropped));
        settle();
    }
    EXPECT_NE(dynamic_cast<wxFileDropTarget*>(pFrame->pControls->GetDropTarget()), nullptr);
    for (size_t slot = 0; slot < paths.size(); ++slot) {
        ASSERT_NE(viewer(slot), nullptr);
        EXPECT_EQ(viewer(slot)->GetTitle(), "File: " + wxString(paths[slot]));
    }
    EXPECT_GE(problemRow("cp1252.tsv line 4: "), 0);
}
