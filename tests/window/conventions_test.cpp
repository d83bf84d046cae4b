// The conventions of a desktop program in the main window: what it
// remembers between runs (in a configuration file of the test's own, never
// the user's), recent lists, the usual keys, the Edit menu, the Tab order,
// and printing with a page setup and a heading of what the report is of.
#include <wx/accel.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/config.h>
#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/printdlg.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/print.h>

#include <algorithm>

#include "chart.h"
#include "controls.h"
#include "formoptions.h"
#include "identifiers.h"
#include "mainframe.h"
#include "analysis.h"
#include "messages.h"
#include "paths.h"
#include "printing.h"
#include "remembered.h"
#include "settings.h"
#include "textpanel.h"
#include "window_support.h"

namespace {

// The text the clipboard holds, or "(none)".
wxString clipboardText() {
    wxString text = "(none)";
    if (!wxTheClipboard->Open()) return text;
    wxTextDataObject data;
    if (wxTheClipboard->GetData(data)) text = data.GetText();
    wxTheClipboard->Close();
    return text;
}

// The windows that Tab reaches, in the order it reaches them.
void tabStops(wxWindow* pWindow, std::vector<wxWindow*>& stops) {
    for (wxWindow* pChild : pWindow->GetChildren()) {
        if (!pChild->IsShown() || pChild->IsTopLevel()) continue;
        if (pChild->GetChildren().empty() || wxDynamicCast(pChild, wxStyledTextCtrl) != nullptr) {
            if (pChild->CanAcceptFocusFromKeyboard()) stops.push_back(pChild);
        } else {
            tabStops(pChild, stops);
        }
    }
}

// The Support Trend chart's window, or null.
wxWindow* chartWindow() {
    for (wxWindow* pWindow : wxTopLevelWindows)
        if (dynamic_cast<SupportTrend*>(pWindow) != nullptr) return pWindow;
    return nullptr;
}

class ConventionsTest : public WindowTest {
protected:
    void TearDown() override {
        WindowTest::TearDown();
        rememberedUseFile(wxEmptyString);
    }

    // Closes the main window as the user does, which remembers.
    void closeWindow() {
        pFrame->Close();
        settle();
        ASSERT_EQ(pMainFrame, nullptr);
        for (wxWindow* pWindow : wxTopLevelWindows) pWindow->Destroy();
        settle();
    }
    // Opens the main window over a fresh core as the next run of the
    // program does: the command line pGiven (may be null) first, then what
    // is remembered.
    void startAgain(const wxCmdLineParser* pGiven = nullptr) {
        messagesReset();
        analysisReset();
        forgetDonationLists();
        if (pGiven != nullptr) {
            EXPECT_TRUE(formOptionsApply(*pGiven));
        }
        rememberedLoadSettings(pGiven);
        openMainWindow();
        pFrame->Show(true);
        settle();
    }
    void runAgain(const wxCmdLineParser* pGiven = nullptr) {
        closeWindow();
        startAgain(pGiven);
    }

    // The main window's "Recent Lists" menu.
    wxMenu* recentMenu() {
        wxMenu* pFile = pFrame->GetMenuBar()->GetMenu(0);
        for (wxMenuItem* pItem : pFile->GetMenuItems())
            if (pItem->IsSubMenu() && pItem->GetItemLabelText() == "Recent Lists") return pItem->GetSubMenu();
        ADD_FAILURE() << "no Recent Lists in the File menu";
        return nullptr;
    }

    // The preview's print data and its printout, the preview closed after.
    void preview(wxPrintOrientation& orientation, std::vector<wxString>& heading, std::vector<wxString>& rows) {
        command(CommandPrintPreview);
        wxPreviewFrame* pPreviewFrame = openPreview();
        ASSERT_NE(pPreviewFrame, nullptr);
        wxPrintPreviewBase* pPreview = pPreviewFrame->GetControlBar()->GetPrintPreview();
        orientation = pPreview->GetPrintDialogData().GetPrintData().GetOrientation();
        ReportPrintout* pPrintout = dynamic_cast<ReportPrintout*>(pPreview->GetPrintout());
        ASSERT_NE(pPrintout, nullptr);
        heading = pPrintout->headingRows(1);
        rows.clear();
        for (int page = 1; page <= pPreview->GetMaxPage(); ++page) {
            std::vector<wxString> more = pPrintout->pageRows(page);
            rows.insert(rows.end(), more.begin(), more.end());
        }
        pPreviewFrame->Close(true);
        settle();
    }

    TemporaryFolder folder;
};

} // namespace

// Settings, the window's size, the folder of the lists and the recent lists
// are there again in the next run; the command line still wins, and a value
// out of range in the file is not taken.
TEST_F(ConventionsTest, SettingsSizeFolderAndRecentListsAreRemembered) {
    std::string configPath = folder.path + "/config/window.ini";
    rememberedUseFile(configPath);
    std::string list = folder.write("gifts.tsv", "Ann Able\t3/1/2024\t$100.00\n");
    tick(childWithId<wxCheckBox>(pFrame, ControlWorksheet), true);
    tick(childWithId<wxCheckBox>(pFrame, ControlFirstYearUnknown), false);
    spin(childWithId<wxSpinCtrl>(pFrame, ControlFirstYear), 2021);
    choose(childWithId<wxChoice>(pFrame, ControlFiscalStart), 6); // July
    choose(childWithId<wxChoice>(pFrame, ControlPart), 1);        // Part III
    tick(childWithId<wxCheckBox>(pFrame, ControlWholeDollars), true);
    wxRadioBox* pLevel = childWithId<wxRadioBox>(pFrame, ControlMessageLevel);
    pLevel->SetSelection(VerbosityAllData);
    wxCommandEvent levelChosen(wxEVT_RADIOBOX, ControlMessageLevel);
    levelChosen.SetInt(VerbosityAllData);
    levelChosen.SetEventObject(pLevel);
    pLevel->GetEventHandler()->ProcessEvent(levelChosen);
    readFile(list);
    pFrame->SetSize(wxSize(1000, 720));
    viewer(0)->SetSize(wxSize(640, 300));
    command(CommandCalculate);
    command(CommandSupportTrend);
    wxWindow* pChart = chartWindow();
    ASSERT_NE(pChart, nullptr);
    pChart->SetSize(wxSize(700, 500));
    settle();
    wxSize left = pFrame->GetSize();
    wxSize viewerLeft = viewer(0)->GetSize();
    wxSize chartLeft = pChart->GetSize();
    dialogs.answerMessage(wxID_OK); // the report unsaved may go

    runAgain();
    EXPECT_TRUE(wxFileName::FileExists(configPath));
    EXPECT_TRUE(settings.worksheet);
    EXPECT_EQ(settings.firstYear, 2021);
    EXPECT_EQ(settings.fiscalStart, 7);
    EXPECT_EQ(settings.parts, SchedulePartIII);
    EXPECT_TRUE(settings.wholeDollars);
    EXPECT_EQ(messagesVerbosity, VerbosityAllData);
    // The controls show them.
    EXPECT_TRUE(childWithId<wxCheckBox>(pFrame, ControlWorksheet)->GetValue());
    EXPECT_FALSE(childWithId<wxCheckBox>(pFrame, ControlFirstYearUnknown)->GetValue());
    EXPECT_EQ(childWithId<wxSpinCtrl>(pFrame, ControlFirstYear)->GetValue(), 2021);
    EXPECT_EQ(childWithId<wxChoice>(pFrame, ControlFiscalStart)->GetStringSelection(), "July");
    EXPECT_EQ(childWithId<wxChoice>(pFrame, ControlPart)->GetSelection(), 1);
    EXPECT_EQ(childWithId<wxRadioBox>(pFrame, ControlMessageLevel)->GetSelection(), VerbosityAllData);
    EXPECT_EQ(pFrame->GetSize(), left);

    // The recent list is read again from its menu; the open dialog starts
    // in its folder.
    wxMenu* pRecent = recentMenu();
    ASSERT_NE(pRecent, nullptr);
    ASSERT_EQ(pRecent->GetMenuItemCount(), 1u);
    EXPECT_TRUE(pRecent->FindItemByPosition(0)->GetItemLabelText().Contains("gifts.tsv"));
    EXPECT_EQ(pRecent->FindItemByPosition(0)->GetId(), CommandRecentList);
    command(CommandRecentList);
    ASSERT_EQ(pFrame->viewers.lists().size(), 1u);
    EXPECT_EQ(pFrame->viewers.lists()[0], list);
    EXPECT_EQ(viewer(0)->GetSize(), viewerLeft) << "a viewer opens at the size last given to one";
    command(CommandCalculate);
    command(CommandSupportTrend);
    ASSERT_NE(chartWindow(), nullptr);
    EXPECT_EQ(chartWindow()->GetSize(), chartLeft);
    dialogs.seen.clear();
    dialogs.answerFile(wxEmptyString);
    command(CommandRead);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].directory, folder.path);

    // The command line wins over what is remembered.
    wxCmdLineParser given(worksheetOptions);
    given.SetCmdLine("--fiscalStart=3 --part=II");
    ASSERT_EQ(given.Parse(false), 0);
    dialogs.answerMessage(wxID_OK); // the report unsaved may go
    runAgain(&given);
    EXPECT_EQ(settings.fiscalStart, 3);
    EXPECT_EQ(settings.parts, SchedulePartII);
    EXPECT_EQ(settings.firstYear, 2021) << "the others as remembered";
    EXPECT_TRUE(settings.wholeDollars);

    // A hand-edited file: values out of range are not taken.
    closeWindow();
    wxConfigBase::Get()->Write("/Settings/FiscalStart", 13L);
    wxConfigBase::Get()->Write("/Settings/MessageLevel", 99L);
    wxConfigBase::Get()->Write("/Settings/FirstYear", -7L);
    startAgain();
    EXPECT_EQ(settings.fiscalStart, 1);
    EXPECT_EQ(messagesVerbosity, VerbosityForm);
    EXPECT_EQ(settings.firstYear, -1);
}

// The keys users expect: Ctrl-Q exits, F1 is Help, Ctrl-C copies and Ctrl-A
// selects all; no two entries share a key.
TEST_F(ConventionsTest, MenusHaveTheUsualKeys) {
    struct Key {
        int id;
        int flags;
        int code;
    };
    const Key keys[] = {
        {CommandQuit, wxACCEL_CTRL, 'Q'},     {CommandProgramHelp, wxACCEL_NORMAL, WXK_F1},
        {CommandCopy, wxACCEL_CTRL, 'C'},     {CommandSelectAll, wxACCEL_CTRL, 'A'},
        {CommandPrint, wxACCEL_CTRL, 'P'},    {CommandSaveWorksheet, wxACCEL_CTRL | wxACCEL_SHIFT, 'S'},
        {CommandReload, wxACCEL_NORMAL, WXK_F5},
    };
    wxMenuBar* pMenus = pFrame->GetMenuBar();
    for (const Key& key : keys) {
        wxMenuItem* pItem = pMenus->FindItem(key.id);
        ASSERT_NE(pItem, nullptr) << key.id;
        SCOPED_TRACE(pItem->GetItemLabelText());
        wxAcceleratorEntry* pAccel = pItem->GetAccel();
        ASSERT_NE(pAccel, nullptr);
        EXPECT_EQ(pAccel->GetFlags(), key.flags);
        EXPECT_EQ(pAccel->GetKeyCode(), key.code);
        delete pAccel;
    }
    EXPECT_EQ(pMenus->FindMenu("Edit"), 1) << "Edit comes after File";
    std::vector<std::pair<int, int>> taken;
    for (size_t menu = 0; menu < pMenus->GetMenuCount(); ++menu)
        for (wxMenuItem* pItem : pMenus->GetMenu(menu)->GetMenuItems()) {
            wxAcceleratorEntry* pAccel = pItem->GetAccel();
            if (pAccel == nullptr) continue;
            std::pair<int, int> key(pAccel->GetFlags(), pAccel->GetKeyCode());
            delete pAccel;
            EXPECT_EQ(std::count(taken.begin(), taken.end(), key), 0) << pItem->GetItemLabelText();
            taken.push_back(key);
        }
}

// Edit's Select All and Copy take the report panel, or the problems panel
// when it has the focus.
TEST_F(ConventionsTest, EditCopiesTheReportOrTheProblems) {
    readFile(fixture("colours.tsv"));
    command(CommandCalculate);
    wxStyledTextCtrl* pReport = pFrame->pReportPanel->pText;
    wxStyledTextCtrl* pProblems = pFrame->pErrorMessagesPanel->pText;
    command(CommandSelectAll);
    EXPECT_EQ(pReport->GetSelectedText(), pReport->GetText());
    EXPECT_FALSE(pReport->GetText().empty());
    command(CommandCopy);
    EXPECT_EQ(clipboardText(), pReport->GetText());

    pProblems->SetFocus();
    settle();
    command(CommandSelectAll);
    command(CommandCopy);
    EXPECT_EQ(clipboardText(), pProblems->GetText());
    EXPECT_TRUE(pProblems->GetText().Contains("colours.tsv"));
}

// Tab goes down the control panel as it shows, then to the report and the
// problems; the box that repeats the message level is read-only and Tab
// passes it by.
TEST_F(ConventionsTest, TabFollowsTheScreen) {
    std::vector<wxWindow*> stops;
    tabStops(pFrame, stops);
    ASSERT_GE(stops.size(), 10u);
    int controlsRight = pFrame->pControls->GetScreenRect().GetRight();
    auto place = [controlsRight](wxWindow* pWindow) {
        wxPoint at = pWindow->GetScreenPosition();
        return std::make_pair(at.x > controlsRight, at.y);
    };
    for (size_t i = 1; i < stops.size(); ++i)
        EXPECT_LT(place(stops[i - 1]), place(stops[i]))
            << stops[i - 1]->GetClassInfo()->GetClassName() << " " << stops[i - 1]->GetLabel() << " before "
            << stops[i]->GetClassInfo()->GetClassName() << " " << stops[i]->GetLabel();
    EXPECT_EQ(stops[stops.size() - 2], pFrame->pReportPanel->pText);
    EXPECT_EQ(stops.back(), pFrame->pErrorMessagesPanel->pText);
    for (wxWindow* pStop : stops)
        if (wxTextCtrl* pText = wxDynamicCast(pStop, wxTextCtrl))
            ADD_FAILURE() << "a text box in the Tab order: " << pText->GetValue();
    wxRadioBox* pLevel = childWithId<wxRadioBox>(pFrame, ControlMessageLevel);
    for (wxWindow* pSibling : pLevel->GetParent()->GetChildren())
        if (wxTextCtrl* pText = wxDynamicCast(pSibling, wxTextCtrl)) {
            EXPECT_FALSE(pText->IsEditable());
        }
}

// A report with the worksheet prints in landscape unless Page Setup chose
// otherwise, every line on a row of its own; every page is headed with the
// final year, the lists and the date.
TEST_F(ConventionsTest, PrintingTakesThePageSetupAndHeadsThePages) {
    readFile(fixture("colours.tsv"));
    command(CommandCalculate);
    wxPrintOrientation orientation = wxPORTRAIT;
    std::vector<wxString> heading, rows;
    preview(orientation, heading, rows);
    EXPECT_EQ(orientation, wxPORTRAIT) << "no worksheet";
    ASSERT_EQ(heading.size(), 2u);
    EXPECT_TRUE(heading[0].StartsWith("990 Tax report, page 1 of "));
    EXPECT_EQ(heading[1], wxString::Format("Final year %ld; first year unknown; tax years begin in January; "
                                           "printed %s; lists colours.tsv",
                                           settings.finalYear, wxDateTime::Today().FormatISODate()));

    tick(childWithId<wxCheckBox>(pFrame, ControlWorksheet), true);
    command(CommandCalculate);
    dialogs.answerMessage(wxID_YES); // the last report
    preview(orientation, heading, rows);
    EXPECT_EQ(orientation, wxLANDSCAPE) << "the worksheet's grid across the page";
    int wide = 0;
    for (const wxString& line : reportLines())
        if (line.length() > 80 && !line.Contains("\t")) {
            ++wide;
            EXPECT_TRUE(hasLine(rows, line)) << "cut: " << line;
        }
    EXPECT_GT(wide, 0) << "the worksheet's grid is wider than 80 columns";

    // The user's choice in Page Setup holds.
    dialogs.answerWith([](wxDialog* pDialog) {
        wxPageSetupDialogBase* pSetup = dynamic_cast<wxPageSetupDialogBase*>(pDialog);
        EXPECT_NE(pSetup, nullptr) << "expected the page setup dialog";
        if (pSetup == nullptr) return static_cast<int>(wxID_CANCEL);
        pSetup->GetPageSetupDialogData().GetPrintData().SetOrientation(wxPORTRAIT);
        return static_cast<int>(wxID_OK);
    });
    command(CommandPageSetup);
    dialogs.answerMessage(wxID_YES);
    preview(orientation, heading, rows);
    EXPECT_EQ(orientation, wxPORTRAIT);
}

// A configuration file that is damaged or hostile changes no setting out of
// its range and opens the window all the same.
TEST_F(ConventionsTest, DamagedConfigurationFileIsSurvived) {
    const std::string texts[] = {
        std::string("\0\xff\xfe[Settings\nFiscalStart==\x80\x81\n[[[\n", 20),
        "[Settings]\nFiscalStart=99999999999999999999999\nFirstYear=-2\nPart=7\nMessageLevel=-1\n"
        "[Window]\nWidth=999999999\nHeight=-5\n",
        "[Lists]\nFolder=" + std::string(100000, 'x') + "\n[RecentLists]\nfile1=/no/such/list.tsv\nfile99=\n",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        closeWindow();
        rememberedUseFile(folder.write("window.ini", text));
        startAgain();
        EXPECT_GE(settings.fiscalStart, 1);
        EXPECT_LE(settings.fiscalStart, 12);
        EXPECT_TRUE(settings.firstYear == -1 || settings.firstYear >= 1);
        EXPECT_LT(messagesVerbosity, VerbosityCount);
        EXPECT_LE(settings.parts, SchedulePartIII);
        wxSize largest = wxGetDisplaySize();
        EXPECT_LE(pFrame->GetSize().x, largest.x);
        EXPECT_GT(pFrame->GetSize().y, 100);
    }
    // A recent list that is gone is a problem row with its reason, and no viewer.
    command(CommandRecentList);
    EXPECT_TRUE(pFrame->viewers.lists().empty());
    EXPECT_NE(problemRow("list.tsv"), -1);
}
