// Reading several lists: lists of roles before the donation lists, the
// order of Reload Lists seen and changed, a list whose captions give no
// columns, and lists that cannot be read.
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/rearrangectrl.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "columns.h"
#include "donortable.h"
#include "identifiers.h"
#include "mainframe.h"
#include "messages.h"
#include "window_support.h"

namespace {

std::string example(const char* name) { return fixture((std::string("../../../examples/") + name).c_str()); }

// The rows of the problems panel that are errors.
std::vector<wxString> errorRows(const std::vector<wxString>& rows) {
    std::vector<wxString> errors;
    for (const wxString& row : rows)
        if (row.StartsWith("? ERROR")) errors.push_back(row);
    return errors;
}

} // namespace

// Lists chosen together are read with the lists of keyword lines first,
// whatever the order of the chooser: the examples give no error.  The order
// of Reload Lists is shown in a dialog that reorders the lists and leaves a
// list out.
TEST_F(WindowTest, ListsOfRolesAreReadFirstAndTheOrderCanBeChanged) {
    const wxString donations = example("donations.tsv"), roles = example("roles.tsv");
    wxArrayString chosen;
    chosen.push_back(donations); // the chooser's order: alphabetical
    chosen.push_back(roles);
    pFrame->readLists(chosen);
    settle();
    EXPECT_EQ(errorRows(problemLines()), std::vector<wxString>{});
    EXPECT_EQ(pFrame->viewers.lists(), (std::vector<wxString>{roles, donations}));
    EXPECT_EQ(pFrame->reloadOrder(), (std::vector<wxString>{roles, donations}));

    // The dialog shows the order; the user moves the donations up.
    wxArrayString shown;
    dialogs.answerWith([&](wxDialog* pDialog) {
        wxRearrangeDialog* pOrder = wxDynamicCast(pDialog, wxRearrangeDialog);
        EXPECT_NE(pOrder, nullptr);
        if (pOrder == nullptr) return static_cast<int>(wxID_CANCEL);
        wxRearrangeList* pList = pOrder->GetList();
        for (unsigned i = 0; i < pList->GetCount(); ++i) shown.push_back(pList->GetString(i));
        pList->SetSelection(1);
        pList->MoveCurrentUp();
        return static_cast<int>(wxID_OK);
    });
    command(CommandListOrder);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], roles);
    EXPECT_EQ(shown[1], donations);
    EXPECT_EQ(pFrame->reloadOrder(), (std::vector<wxString>{donations, roles}));
    command(CommandReload);
    EXPECT_EQ(pFrame->viewers.lists(), (std::vector<wxString>{donations, roles}));
    EXPECT_FALSE(errorRows(problemLines()).empty()) << "the order chosen is the order read";

    // Cleared boxes leave the list out of the next Reload.
    dialogs.answerWith([](wxDialog* pDialog) {
        wxRearrangeList* pList = wxDynamicCast(pDialog, wxRearrangeDialog)->GetList();
        pList->Check(0, false);
        return static_cast<int>(wxID_OK);
    });
    command(CommandListOrder);
    command(CommandReload);
    EXPECT_EQ(pFrame->viewers.lists(), std::vector<wxString>{roles});
}

// A list whose captions give no name, date and amount is refused with one
// error that names its captions, not one per character; the window asks
// for its columns among the captions and reads it again with them.
TEST_F(WindowTest, ListWithUnknownCaptionsAsksForItsColumns) {
    const std::string list = fixture("unknown_captions.csv");
    struct Case {
        const char* what;
        bool choose;
    } cases[] = {{"cancelled", false}, {"chosen", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        columnsChoose(nullptr);
        wxArrayString offered;
        dialogs.answerWith([&](wxDialog* pDialog) {
            wxChoice* pName = wxDynamicCast(pDialog->FindWindow(ControlColumnName), wxChoice);
            wxChoice* pDate = wxDynamicCast(pDialog->FindWindow(ControlColumnDate), wxChoice);
            wxChoice* pAmount = wxDynamicCast(pDialog->FindWindow(ControlColumnAmount), wxChoice);
            EXPECT_TRUE(pName && pDate && pAmount);
            if (!(pName && pDate && pAmount) || !c.choose) return static_cast<int>(wxID_CANCEL);
            offered = pName->GetStrings();
            pName->SetStringSelection("Supporter");
            pDate->SetStringSelection("When");
            pAmount->SetStringSelection("Gift");
            return static_cast<int>(wxID_OK);
        });
        pFrame->readLists(wxArrayString(1, wxString(list)));
        settle();
        std::vector<wxString> errors = errorRows(problemLines());
        if (!c.choose) {
            ASSERT_EQ(errors.size(), 1u) << "one error, not one per character";
            EXPECT_TRUE(errors[0].StartsWith("? ERROR: unknown_captions.csv line 1: The column captions When, "
                                              "Supporter, Gift, Email name no name, date and amount columns"))
                << errors[0];
            EXPECT_TRUE(errors[0].Contains("--columns=NAME,DATE,AMOUNT"));
            EXPECT_EQ(numberOfDonors, 0u);
        } else {
            ASSERT_EQ(offered.size(), 4u);
            EXPECT_EQ(offered[0] + "," + offered[1] + "," + offered[2] + "," + offered[3], "When,Supporter,Gift,Email");
            EXPECT_EQ(errors, std::vector<wxString>{});
            EXPECT_EQ(numberOfDonors, 2u);
            EXPECT_EQ(pFrame->viewers.lists(), std::vector<wxString>{list}) << "read once, again with its columns";
        }
        dialogs.answerMessage(wxID_OK);
        command(CommandStartOver);
    }
    columnsChoose(nullptr);
}

// A list that cannot be opened opens no viewer and says why; Reload Lists
// names the lists it could not read, with the reasons, and keeps them in
// its order for the next Reload.
TEST_F(WindowTest, UnreadableListsOpenNoViewerAndReloadNamesThem) {
    TemporaryFolder folder;
    std::string missing = folder.path + "/missing.tsv";
    std::string locked = folder.write("locked.tsv", "Ada\t1/5/2024\t$10.00\n");
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    bool rootReads = access(locked.c_str(), R_OK) == 0; // root reads any file
    std::string folderList = folder.path + "/folder.tsv";
    ASSERT_EQ(mkdir(folderList.c_str(), 0700), 0);
    struct Case {
        std::string path;
        int error;
    } cases[] = {{missing, ENOENT}, {folderList, EISDIR}, {locked, EACCES}};
    for (const Case& c : cases) {
        if (c.error == EACCES && rootReads) continue;
        SCOPED_TRACE(c.path);
        pFrame->readLists(wxArrayString(1, wxString(c.path)));
        settle();
        EXPECT_EQ(viewer(0), nullptr) << "no empty viewer";
        EXPECT_EQ(problemLines().back(), "? ERROR: Failed to read sources of funding from '" + wxString(c.path) +
                                             "': " + wxString(std::strerror(c.error)));
        EXPECT_TRUE(pFrame->reloadOrder().empty());
    }
    chmod(locked.c_str(), 0600);

    // Reload: one list gone since it was read.
    std::string gone = folder.write("gone.tsv", "Bob\t1/5/2024\t$7.00\n");
    pFrame->readLists(wxArrayString(1, wxString(gone)));
    pFrame->readLists(wxArrayString(1, wxString(locked)));
    settle();
    ASSERT_EQ(pFrame->viewers.lists().size(), 2u);
    std::remove(gone.c_str());
    dialogs.seen.clear();
    dialogs.answerMessage(wxID_OK);
    command(CommandReload);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].message, "Reload Lists could not read \"" + wxString(gone) + "\"");
    EXPECT_TRUE(dialogs.seen[0].extended.StartsWith("gone.tsv: " + wxString(std::strerror(ENOENT))))
        << dialogs.seen[0].extended;
    EXPECT_EQ(pFrame->viewers.lists(), std::vector<wxString>{locked}) << "the others are read";
    EXPECT_EQ(pFrame->reloadOrder(), (std::vector<wxString>{gone, locked})) << "kept for the next Reload";
    EXPECT_TRUE(pFrame->GetMenuBar()->IsEnabled(CommandSaveReport)) << "calculated";
}

// A funding line with an empty name is read as the batch program reads it:
// a warning row in Problems seen that quotes the line and its amount, which
// no total takes, counted among the warnings; the viewer paints it as a
// warning.
TEST_F(WindowTest, LineWithoutANameIsAProblemWithItsAmount) {
    TemporaryFolder folder;
    std::string list = folder.write("gifts.tsv", "Ada\t1/5/2025\t$100.00\n\t3/5/2025\t$20.00\n");
    readFile(list);
    const wxString row = "% WARNING: gifts.tsv line 2: Line without a name: its amount $20.00 is in no total: \t3/5/2025\t$20.00";
    EXPECT_TRUE(hasLine(problemLines(), row)) << problemLines().back();
    EXPECT_EQ(coloursAt(viewerText(0), viewerText(0)->PositionFromLine(1) + 2).background, yellow);
    command(CommandCalculate);
    EXPECT_TRUE(hasLine(reportLines(), row));
    EXPECT_TRUE(hasLine(reportLines(), "! INFO: 1 Warning reading and reporting on donation list(s)."));
}
