// The main window's making and its commands.
//
// The menu commands and the Calculate button's click meet in the one event
// table at the end of the file; each handler gathers what the user chose
// and calls the code that does the work.  Every analysis forms its totals
// afresh, so Calculate may be run as often as the user likes; each run
// appends a complete report, whose rows are kept so that Save and Print can
// take the last report alone, and its closing counts count the messages of
// the lists read and of that run, each once.  The viewers are the owner's
// (viewers.h): the window only hands it the lists to read and tells it when
// to close them; the order in which Reload Lists reads them is the window's.
#include "mainframe.h"

#include <wx/datetime.h>
#include <wx/display.h>
#include <wx/dnd.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>
#include <wx/textentry.h>
#include <wx/rearrangectrl.h>
#include <wx/sizer.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "bridge.h"
#include "chart.h"
#include "columns.h"
#include "columnsdialog.h"
#include "controls.h"
#include "dialogs.h"
#include "analysis.h"
#include "bytesource.h"
#include "donortable.h"
#include "listreader.h"
#include "host_hooks.h"
#include "identifiers.h"
#include "menus.h"
#include "messages.h"
#include "paths.h"
#include "printing.h"
#include "prioryear.h"
#include "remembered.h"
#include "settings.h"
#include "summary.h"
#include "textpanel.h"
#include "viewer.h"

#ifndef __WXMSW__
#include "resources/sample.xpm"
#endif

MainFrame* pMainFrame = nullptr;

namespace {

const wxString helpMessage =
    "Public support calculation for a 501(c)(3) charity is complex. \n"
    "This program analyzes a list of donations to make those calculations and\n"
    "to report the appropriate totals for each field on Form 990 Schedule A.\n"
    "\n"
    "Lists. A list of donations has three columns: the donor name, the date of the donation\n"
    "and the amount. Export it from a spreadsheet as tab separated text, as CSV (a file named\n"
    ".csv) or as Unicode Text (UTF-16); .xlsx and .ods workbooks are read too. Captions the\n"
    "program does not know are offered in a dialog to choose the name, date and amount columns.\n"
    "Lines before the first donation that do not fit are ignored; lines starting with ! and blank\n"
    "lines are ignored; after it, a line that does not fit is a problem.\n"
    "A list of roles (keyword lines binding names to kinds of funding) is read before the\n"
    "donations; File > Order of Lists shows and changes the order in which Reload Lists reads them.\n"
    "\n"
    "Settings. Final 990 Year is the year of the return. First 501(c)(3) Year (or Unknown) tells\n"
    "the worksheet which years the organization may count; it cannot be after the final year.\n"
    "Tax Year Begins In is the month of the fiscal year's start. Schedule A Part and Whole dollars\n"
    "shape the worksheet, which Schedule A Worksheet adds to the report. The window remembers\n"
    "them, its size, the last folder and the recent lists (File > Recent Lists) between runs.\n"
    "\n"
    "Calculate shows the answer in one line above the report. Save Report and Print take the last\n"
    "report or all of them; Save Worksheet as CSV writes the worksheet's grid. Support Trend charts\n"
    "public support by final year. Start Over closes every list and empties the report.\n"
    "\n"
    "Fixing a problem. Click a row of Problems seen (or press Enter on it) to see its line in the\n"
    "list's viewer; F6 there comes back to the problems and Esc closes the viewer. Correct the\n"
    "list in your spreadsheet, export it again, then Reload Lists (F5) reads every list again\n"
    "and calculates.\n"
    "\n"
    "The README file that comes with the program describes the donation lists, the\n"
    "keywords for funding sources and every line of the report. To use the program\n"
    "for anything other than Form 990 Schedule A, ask the Quindlemarr developers.\n";

const wxString noSourcesRead = "No sources of funding have been read yet. Are you sure?";

const MenuEntry fileMenu[] = {
    {CommandRead, "&Read Funding Sources\tAlt-R", "Read a list of roles or funding sources"},
    {CommandReadRoles, "Read Roles and Directors\tAlt-D", "Read a list of roles and/or directors"},
    // Recent Lists goes here: recentListsAt.
    {CommandReload, "Re&load Lists\tF5", "Read every list again from disk, as it is now, and calculate"},
    {CommandListOrder, "Order of &Lists...", "See and change the order in which Reload Lists reads the lists"},
    {CommandSaveReport, "&Save Report\tAlt-S", "Save the 990 Tax Report"},
    {CommandPriorYear, "Last &Year's Worksheet CSV...",
     "Read last year's worksheet CSV, as its return was filed, for the calculations after"},
    {CommandSaveWorksheet, "Save &Worksheet as CSV...\tCtrl-Shift-S", "Save the Schedule A worksheet of the last calculation as CSV"},
    {CommandSaveWorkbook, "Save Worksheet as Wor&kbook...",
     "Save the Schedule A worksheet of the last calculation as a workbook with its formulas"},
    {CommandSaveScheduleB, "Save Schedule &B Contributors...",
     "Save the Schedule B contributors of the last calculation as CSV"},
    {CommandPageSetup, "Page Set&up...", "Choose the paper and its orientation for printing"},
    {CommandPrintPreview, "Print Pre&view", "Show the 990 Tax Report as it will be printed"},
    {CommandPrint, "&Print...\tCtrl-P", "Print the 990 Tax Report"},
    {CommandStartOver, "Start &Over", "Close every viewer and empty the report, the problems and the donor table"},
    {CommandQuit, "E&xit\tCtrl-Q", "Quit this program"},
    {0, nullptr, nullptr},
    {CommandCalculate, "&Calculate\tAlt-C", "Calculate form 990 fields"},
    {CommandSupportTrend, "Support &Trend\tCtrl-T",
     "Chart public support by final year, with the headroom for one large gift"},
};

// Where Recent Lists goes in the File menu: after the two read commands.
constexpr size_t recentListsAt = 2;

const MenuEntry editMenu[] = {
    {CommandCopy, "&Copy\tCtrl-C", "Copy the lines selected in the report, or in the problems when they have the focus"},
    {CommandSelectAll, "Select &All\tCtrl-A", "Select the whole report, or all the problems when they have the focus"},
};

const MenuEntry helpMenu[] = {
    {CommandAbout, "&About", "Show about dialog"},
    {CommandProgramUsage, "&Usage", "Show usage dialog"},
    {CommandProgramHelp, "Using the QDL Calculator\tF1", "Discussion of how to use the program"},
};

// The open dialog's choice of files: the usual exports of a spreadsheet,
// or any file at all.
const wxString listWildcard =
    "Donation lists (*.tsv;*.txt;*.csv;*.xlsx;*.ods)|*.tsv;*.txt;*.csv;*.xlsx;*.ods|All files|*";

// Lists dropped on the main window are read as if chosen in the open dialog.
class ListDropTarget : public wxFileDropTarget {
public:
    explicit ListDropTarget(MainFrame* pFrame) : pFrame(pFrame) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& paths) override {
        pFrame->readLists(paths);
        return true;
    }

private:
    MainFrame* pFrame;
};

// Every window of the tree takes drops: a text control would otherwise
// refuse them for the window around it.
void takeDrops(wxWindow* pWindow, MainFrame* pFrame) {
    pWindow->SetDropTarget(new ListDropTarget(pFrame));
    for (wxWindow* pChild : pWindow->GetChildren()) takeDrops(pChild, pFrame);
}

// What the window shows at its first size, in the fonts of its panels.
constexpr int reportColumns = 100; // the worksheet's grid through column (f) and its boxes
constexpr int reportRows = 21;     // 20 lines and a row to spare
constexpr int problemRows = 8;

// The heading of every printed page.
const wxString reportTitle = "990 Tax report";

const wxString startOverQuestion =
    "Start over: close every viewer and empty the report, the problems and the donor table?";

// Whether the list at path holds only keyword lines (a list of roles).
bool holdsOnlyKeywords(const wxString& path) {
    FILE* pFile = openDonationList(std::string(path.fn_str()));
    if (pFile == nullptr) return false;
    FileByteSource source(pFile);
    bool keywords = listHoldsOnlyKeywords(source, listFormatOf(path.utf8_string().c_str()));
    std::fclose(pFile);
    return keywords;
}

// The lists that hold only keyword lines first, then the others, each in
// the order given: names are bound before amounts are credited to them.
std::vector<wxString> keywordListsFirst(const wxArrayString& paths) {
    std::vector<wxString> lists(paths.begin(), paths.end());
    std::vector<char> keywords;
    for (const wxString& path : lists) keywords.push_back(holdsOnlyKeywords(path));
    std::vector<wxString> ordered;
    for (int pass = 1; pass >= 0; --pass)
        for (size_t i = 0; i < lists.size(); ++i)
            if (keywords[i] == pass) ordered.push_back(lists[i]);
    return ordered;
}

// The smaller of each dimension.
wxSize minimum(const wxSize& a, const wxSize& b) { return wxSize(std::min(a.x, b.x), std::min(a.y, b.y)); }

// The lists, by their full paths or by their names alone, joined with commas;
// "none" for none.
wxString listedFiles(const std::vector<wxString>& lists, bool fullPaths) {
    wxString names;
    for (const wxString& list : lists)
        names += (names.empty() ? "" : ", ") + (fullPaths ? list : wxFileName(list).GetFullName());
    return names.empty() ? wxString("none") : names;
}

} // namespace

// What each Save command writes: how its dialog asks and names the file, and
// how its error box names it.
struct SavedFile {
    const char* caption; // of the file dialog
    const char* stem;    // of the name proposed: stem-YEAR.extension
    const char* extension;
    const char* what;     // in the error box: "Cannot open the <what> file"
    const char* boxTitle; // of the error box
};

namespace {

const SavedFile reportFile = {"Save report file", "report", "txt", "report", "Save Report"};
const SavedFile worksheetFile = {"Save worksheet as CSV", "worksheet", "csv", "worksheet CSV", "Save Worksheet"};
const SavedFile workbookFile = {"Save worksheet as workbook", "worksheet", "xlsx", "worksheet workbook",
                                "Save Workbook"};
const SavedFile scheduleBFile = {"Save Schedule B contributors as CSV", "scheduleB", "csv", "Schedule B CSV",
                                 "Save Schedule B Contributors"};

// The files of the last calculation that the File menu saves, by command:
// how the dialog asks and how the file is written.
struct WorksheetSave {
    int command;
    const SavedFile& file;
    bool (*write)(FILE*, const Analysis_t&);
};

const WorksheetSave worksheetSaves[] = {
    // the worksheet's grid
    {CommandSaveWorksheet, worksheetFile, analysisWriteWorksheetCsv},
    // the worksheet with its formulas
    {CommandSaveWorkbook, workbookFile, analysisWriteWorkbook},
    // the Schedule B contributors
    {CommandSaveScheduleB, scheduleBFile, analysisWriteScheduleB},
};

} // namespace

MainFrame::MainFrame(const wxString& title, wxString programName, wxString versionString,
                     wxCmdLineParser* pCommandParser)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(750, 600)), pControls(nullptr),
      pErrorMessagesPanel(nullptr), pReportPanel(nullptr), pSummary(nullptr), programVersion(versionString), programName(programName),
      calculationIsDone(false), reportYear(-1), pCommandParser(pCommandParser) {
    SetIcon(wxICON(sample));

    wxMenu* pFileMenu = menuOf(fileMenu);
    wxMenu* pRecentMenu = new wxMenu;
    pFileMenu->Insert(recentListsAt, wxID_ANY, "Recent Lis&ts", pRecentMenu, "Read a list read before");
    recentLists.UseMenu(pRecentMenu);
    rememberedLoadHistory(recentLists);
    listFolder = rememberedFolder();

    wxMenuBar* pMenuBar = new wxMenuBar;
    pMenuBar->Append(pFileMenu, "&File");
    pMenuBar->Append(menuOf(editMenu), "&Edit");
    pMenuBar->Append(menuOf(helpMenu), "&Help");
    SetMenuBar(pMenuBar);

    CreateStatusBar(2);
    SetStatusText("Calculate Form 990 Public Support", 0);

    wxPanel* pContainer = new wxPanel(this, wxID_ANY);
    wxBoxSizer* pHbox = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* pVmessaging = new wxBoxSizer(wxVERTICAL);

    pControls = new Controls(pContainer);
    pErrorMessagesPanel = new TextPanel(pContainer, "Problems seen");
    pReportPanel = new TextPanel(pContainer, "990 Tax report");
    // A problem row leads to the line of the list that it is about, through
    // the core's hook for it.
    pErrorMessagesPanel->followRows([](long row) {
        int fileID = -1;
        long line = -1, position = -1;
        if (messagesLookupError(row, fileID, line, position))
            messageShowFileLine(static_cast<size_t>(fileID), line, position);
    });

    // The answer above the report, which gets the larger share of the height.
    pSummary = new wxStaticText(pContainer, wxID_ANY, "Read the lists, then Calculate: the answer shows here.");
    pSummary->SetFont(pSummary->GetFont().Bold());
    pVmessaging->Add(pSummary, 0, wxEXPAND | wxLEFT | wxTOP | wxRIGHT, 4);
    pReportPanel->setFont(reportFont());
    pVmessaging->Add(pReportPanel, 2, wxEXPAND | wxALL, 2);
    pVmessaging->Add(pErrorMessagesPanel, 1, wxEXPAND | wxALL, 2);
    // Tab goes from the controls to the report, then the problems, as shown.
    pReportPanel->MoveBeforeInTabOrder(pErrorMessagesPanel);
    pHbox->Add(pControls, 0, wxEXPAND | wxALL, 2);
    pHbox->Add(pVmessaging, 1, wxEXPAND | wxALL, 0);
    pContainer->SetSizer(pHbox);

    pControls->Show();
    pContainer->Show();
    takeDrops(pContainer, this);
    fitToFonts(pContainer);
    // The size the user left the window at, within the screen.
    rememberedSizeOf(this, "Main", largestSize());
    Centre(wxBOTH);
    updateMenus();
    bridgeAttach(pReportPanel, pErrorMessagesPanel, &viewers);
}

MainFrame::~MainFrame() {
    // The viewers close with their owner, after the panels are let go.
    bridgeDetach();
    if (pMainFrame == this) pMainFrame = nullptr;
}

void MainFrame::fitToFonts(wxWindow* pContainer) {
    wxStyledTextCtrl* pReport = pReportPanel->pText;
    wxStyledTextCtrl* pProblems = pErrorMessagesPanel->pText;
    int scrollBar = std::max(wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this), 16);
    int reportWidth = pReport->TextWidth(wxSTC_STYLE_DEFAULT, wxString('0', reportColumns)) + scrollBar + 8;
    // The panels as tall as wanted, the sizer's shares kept: the window's
    // least size that gives them is the one to open at.
    pReport->SetMinSize(wxSize(reportWidth, reportRows * pReport->TextHeight(0) + scrollBar));
    pProblems->SetMinSize(wxSize(-1, problemRows * pProblems->TextHeight(0) + scrollBar));
    wxSize wanted = pContainer->GetSizer()->GetMinSize();
    // The user may make the window smaller again.
    pReport->SetMinSize(wxDefaultSize);
    pProblems->SetMinSize(wxDefaultSize);
    wxSize most = largestSize() - (GetSize() - GetClientSize());
    SetClientSize(minimum(wanted, most));
}

wxSize MainFrame::largestSize() const {
    int display = wxDisplay::GetFromWindow(this);
    wxRect screen = wxDisplay(static_cast<unsigned>(display == wxNOT_FOUND ? 0 : display)).GetClientArea();
    // Room for the title bar and the frame's border.
    return wxSize(screen.width - 16, screen.height - 48);
}

void MainFrame::OnReadFile(wxCommandEvent&) {
    if (!viewers.checkRoom()) return;
    wxFileDialog dialog(this, wxFileSelectorPromptStr, listFolder, wxEmptyString, listWildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
    if (dialog.ShowModal() != wxID_OK) return;
    wxArrayString paths;
    dialog.GetPaths(paths);
    readLists(paths);
}

void MainFrame::readLists(const wxArrayString& paths) {
    if (paths.empty()) return;
    listFolder = wxFileName(paths[0]).GetPath();
    rememberedSaveFolder(listFolder);
    ReadResults results = readEach(keywordListsFirst(paths));
    listOrder.insert(listOrder.end(), results.read.begin(), results.read.end());
    for (const wxString& path : results.read) recentLists.AddFileToHistory(path);
    // A list refused for its captions is read again with the columns chosen.
    if (chooseUnknownColumns()) reload(calculationIsDone);
    updateMenus();
}

bool MainFrame::chooseUnknownColumns() {
    bool chosen = false;
    for (const ColumnsUnknownCaptions& list : columnsTakeUnknownCaptions()) {
        wxString value;
        if (columnsDialogAsk(this, list, value) && columnsChooseForList(list.list.c_str(), value.utf8_str().data()))
            chosen = true;
    }
    return chosen;
}

MainFrame::ReadResults MainFrame::readEach(const std::vector<wxString>& lists) {
    ReadResults results;
    for (const wxString& path : lists) {
        wxString reason;
        ReadOutcome_t outcome = viewers.open(path, &reason);
        if (outcome == ReadDone) results.read.push_back(path);
        if (outcome == ReadFailed) results.failed.emplace_back(path, reason);
        // A cancelled reading stops the lists after it too.
        if (outcome == ReadCancelled) {
            results.cancelled = true;
            break;
        }
    }
    return results;
}

void MainFrame::OnRecentList(wxCommandEvent& event) {
    size_t index = static_cast<size_t>(event.GetId() - CommandRecentList);
    if (index >= recentLists.GetCount() || !viewers.checkRoom()) return;
    readLists(wxArrayString(1, recentLists.GetHistoryFile(index)));
}

void MainFrame::OnReloadLists(wxCommandEvent&) { reload(true); }

void MainFrame::reload(bool calculateAfter) {
    // A list that cannot be read now stays in the order for the next Reload.
    std::vector<wxString> lists = listOrder;
    startOver();
    listOrder = lists;
    ReadResults results = readEach(lists);
    if (!results.cancelled && chooseUnknownColumns()) {
        startOver();
        listOrder = lists;
        results = readEach(lists);
    }
    if (!results.failed.empty()) {
        wxString names, reasons;
        for (const auto& failed : results.failed) {
            names += wxString::Format("%s\"%s\"", names.empty() ? "" : ", ", failed.first);
            reasons += wxString::Format("%s: %s\n", wxFileName(failed.first).GetFullName(), failed.second);
        }
        wxMessageDialog box(this, "Reload Lists could not read " + names, "Reload Lists", wxOK | wxICON_ERROR);
        box.SetExtendedMessage(reasons + "The other lists are read and calculated without it; it stays in the "
                                         "order of lists for the next Reload.");
        box.ShowModal();
    }
    if (!results.cancelled && calculateAfter) calculate();
    updateMenus();
}

void MainFrame::OnListOrder(wxCommandEvent&) {
    wxArrayInt order;
    wxArrayString items;
    for (size_t i = 0; i < listOrder.size(); ++i) {
        order.push_back(static_cast<int>(i));
        items.push_back(listOrder[i]);
    }
    wxRearrangeDialog dialog(this,
                             "The order in which Reload Lists reads the lists (lists of roles first); "
                             "clear a list's box to leave it out:",
                             "Order of Lists", order, items);
    if (dialog.ShowModal() != wxID_OK) return;
    std::vector<wxString> chosen;
    for (int index : dialog.GetOrder())
        if (index >= 0) chosen.push_back(listOrder[static_cast<size_t>(index)]);
    listOrder = chosen;
    updateMenus();
}

bool MainFrame::unsavedReportMayGo(const wxString& question) {
    if (!reportUnsaved) return true;
    wxMessageDialog dialog(this, question, wxMessageBoxCaptionStr, wxOK | wxCANCEL | wxCANCEL_DEFAULT | wxICON_WARNING);
    dialog.SetExtendedMessage("The report of the last calculation is not saved: File > Save Report keeps it.");
    return dialog.ShowModal() == wxID_OK;
}

void MainFrame::OnStartOver(wxCommandEvent&) {
    if (reportUnsaved ? !unsavedReportMayGo(startOverQuestion) : !dialogsConfirmed(this, startOverQuestion)) return;
    startOver();
    listOrder.clear();
    // Reload Lists keeps last year's return; starting over forgets it.
    priorYearForget();
    updateMenus();
    // The chart would show a table that is no more; Reload Lists keeps it
    // open and redraws it with the lists read again.
    if (pTrend) pTrend->Destroy();
    pTrend = nullptr;
}

void MainFrame::startOver() {
    viewers.closeAll();
    forgetDonationLists();
    calculationIsDone = false;
    reportUnsaved = false;
    calculationRows.clear();
    pSummary->SetLabel(wxEmptyString);

    // The counts of the closing lines start again with the log that ties
    // problem rows to lines, as the rows themselves do.
    // The message level is the user's, as the settings are: both stay.
    Verbosity_t level = messagesVerbosity;
    messagesReset();
    messagesSetVerbosity(level);
    donorTableReset();
    bridgeClearPanels();
    messagesReportVerbosity();
    updateMenus();
}

void MainFrame::updateMenus() {
    wxMenuBar* pMenus = GetMenuBar();
    pMenus->Enable(CommandReload, !listOrder.empty());
    pMenus->Enable(CommandListOrder, !listOrder.empty());
    pMenus->Enable(CommandSaveReport, calculationIsDone);
    for (const WorksheetSave& save : worksheetSaves) pMenus->Enable(save.command, calculationIsDone);
    pMenus->Enable(CommandSupportTrend, calculationIsDone);
    pMenus->Enable(CommandPrintPreview, calculationIsDone);
    pMenus->Enable(CommandPrint, calculationIsDone);
}

void MainFrame::OnCalculate(wxCommandEvent&) {
    if (viewers.lists().empty() && !dialogsConfirmed(this, noSourcesRead)) return;
    calculate();
}

void MainFrame::calculate() {
    pControls->takeTypedYears();
    // The closing counts count the messages of this run with those of the
    // lists read: the messages of the runs before are counted no more.
    MessagesCheckpoint before = messagesCheckpoint();
    long firstRow = pReportPanel->rows() - 1;
    // A first year after the final year is named and left out of this
    // analysis; the control keeps it for the next.
    lastAnalysis = analysisRun(settings, AnalysisWorksheet);
    calculationRows.emplace_back(firstRow, pReportPanel->rows() - 1);
    MessagesCheckpoint counted = messagesCheckpoint();
    counted.infos = before.infos, counted.warnings = before.warnings, counted.errors = before.errors;
    counted.bugs = before.bugs, counted.arguments = before.arguments;
    messagesRestore(counted);
    reportYear = lastAnalysis.finalYear;
    reportHasWorksheet = settings.worksheet;
    reportSettings = wxString::Format("Final year %ld; ", lastAnalysis.finalYear);
    reportSettings += settings.firstYear == -1 ? wxString("first year unknown")
                                                : wxString::Format("first year %ld", settings.firstYear);
    reportSettings += "; tax years begin in " +
                      wxDateTime::GetEnglishMonthName(static_cast<wxDateTime::Month>(settings.fiscalStart - 1));
    reportLists = listOrder;
    calculationIsDone = true;
    reportUnsaved = true;
    pSummary->SetLabel(summaryLine(lastAnalysis));
    updateMenus();
    updateTrend();
}

void MainFrame::OnSupportTrend(wxCommandEvent&) {
    if (!pTrend) pTrend = new SupportTrend(this);
    updateTrend();
    pTrend->Show();
    pTrend->Raise();
}

void MainFrame::updateTrend() {
    if (pTrend) pTrend->showTrend(analysisTrend(lastAnalysis), saveFolder());
}

wxString MainFrame::saveFolder() const {
    return viewers.lists().empty() ? wxString() : wxFileName(viewers.lists().front()).GetPath();
}

wxString MainFrame::askSavePath(const SavedFile& kind) {
    if (viewers.lists().empty() && !dialogsConfirmed(this, noSourcesRead)) return wxString();
    wxString name = wxString::Format("%s-%ld.%s", kind.stem, reportYear, kind.extension);
    wxFileDialog dialog(this, wxGetTranslation(kind.caption), saveFolder(), name, wxString("*.") + kind.extension,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return wxString();
    wxString path = dialog.GetPath();
    // A donation list is never written over, under any spelling of its name.
    std::vector<wxString> lists = viewers.lists();
    lists.insert(lists.end(), listOrder.begin(), listOrder.end());
    for (const wxString& list : lists) {
        if (!sameFile(std::string(path.fn_str()), std::string(list.fn_str()))) continue;
        wxMessageDialog box(this, wxString::Format("Cannot write the %s file over the donation list \"%s\"", kind.what, list),
                            kind.boxTitle, wxOK | wxICON_ERROR);
        box.SetExtendedMessage(wxString::Format("\"%s\" is one of the lists read: choose another name.", path));
        box.ShowModal();
        return wxString();
    }
    return path;
}

bool MainFrame::chooseReports(const wxString& verb, bool& all) {
    all = false;
    if (calculationRows.size() <= 1) return true;
    wxMessageDialog dialog(this,
                           wxString::Format("%s the report of the last calculation, or the reports of all %zu "
                                            "calculations?",
                                            verb, calculationRows.size()),
                           verb, wxYES_NO | wxCANCEL | wxYES_DEFAULT | wxICON_QUESTION);
    dialog.SetYesNoCancelLabels("&Last Report", "&All Reports", "Cancel");
    dialog.SetExtendedMessage("The messages of the lists read are in either.");
    int answer = dialog.ShowModal();
    all = answer == wxID_NO;
    return answer != wxID_CANCEL;
}

void MainFrame::OnSaveResults(wxCommandEvent&) {
    bool all = false;
    if (!chooseReports("Save", all)) return;
    wxString path = askSavePath(reportFile);
    if (path.empty()) return;
    // The report begins with what it was made by and of.
    std::string text = ("! Saved by " + programName + " version " + programVersion + " on " +
                        wxDateTime::Now().Format("%Y-%m-%d %H:%M") + "\n! " + reportSettings + "\n! Lists read: " +
                        listedFiles(reportLists, true) + "\n!\n")
                           .utf8_string();
    for (const wxString& line : reportPanelLines(all)) text += line.utf8_string() + '\n';
    text += '\n'; // the panel's empty row after its last line, as ever
    if (dialogsSaveFile(this, reportFile.boxTitle, reportFile.what, path, text)) reportUnsaved = false;
}

void MainFrame::OnSaveWorksheet(wxCommandEvent& event) {
    const WorksheetSave* pSave = nullptr;
    for (const WorksheetSave& save : worksheetSaves)
        if (save.command == event.GetId()) pSave = &save;
    if (pSave == nullptr) return;
    wxString path = askSavePath(pSave->file);
    if (path.empty()) return;
    char* pText = nullptr;
    size_t length = 0;
    FILE* pStream = open_memstream(&pText, &length);
    if (pStream == nullptr) return;
    bool made = pSave->write(pStream, lastAnalysis);
    int error = errno;
    std::fclose(pStream);
    std::string text(pText, length);
    std::free(pText);
    if (made)
        dialogsSaveFile(this, pSave->file.boxTitle, pSave->file.what, path, text);
    else
        dialogsSaveFailed(this, pSave->file.boxTitle, pSave->file.what, path, error);
}

void MainFrame::OnPriorYear(wxCommandEvent&) {
    wxFileDialog dialog(this, "Read last year's worksheet CSV", listFolder, wxEmptyString,
                        "Worksheet CSV (*.csv)|*.csv|All files|*", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return;
    // Its messages go to the report and the problems; the next calculation
    // takes it.
    priorYearTake(dialog.GetPath().fn_str());
}

std::vector<wxString> MainFrame::reportPanelLines(bool all) const {
    std::vector<wxString> lines;
    wxStyledTextCtrl* pText = pReportPanel->pText;
    size_t earlier = all || calculationRows.empty() ? 0 : calculationRows.size() - 1;
    for (int i = 0; i < pText->GetNumberOfLines(); ++i) {
        bool inEarlier = false;
        for (size_t c = 0; c < earlier && !inEarlier; ++c)
            inEarlier = i >= calculationRows[c].first && i < calculationRows[c].second;
        if (!inEarlier) lines.push_back(pText->GetLineText(i));
    }
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

void MainFrame::OnPageSetup(wxCommandEvent&) {
    wxPageSetupDialogData data(printData);
    wxPageSetupDialog dialog(this, &data);
    if (dialog.ShowModal() != wxID_OK) return;
    printData = dialog.GetPageSetupDialogData().GetPrintData();
    orientationChosen = true;
}

wxString MainFrame::printHeading() const {
    return reportSettings + "; printed " + wxDateTime::Now().FormatISODate() + "; lists " +
           listedFiles(reportLists, false);
}

void MainFrame::orientPage() {
    if (!orientationChosen) printData.SetOrientation(reportHasWorksheet ? wxLANDSCAPE : wxPORTRAIT);
}

void MainFrame::OnPrintPreview(wxCommandEvent&) {
    bool all = false;
    if (!chooseReports("Print", all)) return;
    orientPage();
    // One printout for the preview, one for printing from it.
    wxPrintDialogData data(printData);
    wxPrintPreview* pPreview =
        new wxPrintPreview(new ReportPrintout(reportTitle, printHeading(), reportPanelLines(all)),
                           new ReportPrintout(reportTitle, printHeading(), reportPanelLines(all)), &data);
    if (!pPreview->IsOk()) {
        delete pPreview;
        wxMessageBox("The report cannot be previewed: no printing is set up.", "Print Preview", wxOK | wxICON_ERROR,
                     this);
        return;
    }
    wxPreviewFrame* pFrame =
        new wxPreviewFrame(pPreview, this, "Print Preview: " + reportTitle, wxDefaultPosition, wxSize(800, 900));
    pFrame->InitializeWithModality(wxPreviewFrame_NonModal);
    pFrame->Show();
}

void MainFrame::OnPrint(wxCommandEvent&) {
    bool all = false;
    if (!chooseReports("Print", all)) return;
    orientPage();
    wxPrintDialogData data(printData);
    wxPrinter printer(&data);
    ReportPrintout printout(reportTitle, printHeading(), reportPanelLines(all));
    if (printer.Print(this, &printout, true)) {
        printData = printer.GetPrintDialogData().GetPrintData();
    } else if (wxPrinter::GetLastError() == wxPRINTER_ERROR) {
        wxMessageBox("The report could not be printed.", "Print", wxOK | wxICON_ERROR, this);
    }
}

void MainFrame::OnAbout(wxCommandEvent&) {
    wxString caption = wxString::Format("About %s form 990 Schedule A calculator", programName);
    wxString text = wxString::Format("%s version %s\n\nFor a 501(c)3 charity compute the Form 990 Schedule A "
                                     "entries.\nThe inputs are a list of revenue sources and dates.\nAn additional "
                                     "input is a list of roles.\nRunning under %s.",
                                     programName, programVersion, wxGetOsDescription());
    wxMessageBox(text, caption, wxOK | wxICON_INFORMATION, this);
}

void MainFrame::OnProgramHelp(wxCommandEvent&) {
    wxString caption = wxString::Format("About %s form 990 Schedule A calculator", programName);
    wxMessageBox(helpMessage, caption, wxOK | wxICON_INFORMATION, this);
}

void MainFrame::OnProgramUsage(wxCommandEvent&) {
    if (pCommandParser == nullptr) return;
    // A window program has no console to speak of: the usage in a box, its
    // columns lined up.
    dialogsShowText(this, "Usage", pCommandParser->GetUsageString(), reportFont());
}

wxStyledTextCtrl* MainFrame::editedPanel() const {
    wxWindow* pFocus = FindFocus();
    return pFocus == pErrorMessagesPanel->pText ? pErrorMessagesPanel->pText : pReportPanel->pText;
}

void MainFrame::OnCopy(wxCommandEvent&) {
    // A text box of the controls copies its own text.
    if (wxTextEntry* pEntry = dynamic_cast<wxTextEntry*>(FindFocus())) {
        pEntry->Copy();
        return;
    }
    editedPanel()->Copy();
}

void MainFrame::OnSelectAll(wxCommandEvent&) {
    if (wxTextEntry* pEntry = dynamic_cast<wxTextEntry*>(FindFocus())) {
        pEntry->SelectAll();
        return;
    }
    wxStyledTextCtrl* pText = editedPanel();
    pText->SelectAll();
    pText->SetFocus();
}

void MainFrame::OnQuit(wxCommandEvent&) { Close(); }

void MainFrame::OnClose(wxCloseEvent& event) {
    if (event.CanVeto() && !unsavedReportMayGo("Exit without saving the report?")) {
        event.Veto();
        return;
    }
    viewers.closeEach();
    // What the next run starts with (the sizes of the windows are kept as
    // they change).
    rememberedSaveSettings();
    rememberedSaveHistory(recentLists);
    Destroy();
}

// clang-format off
wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
    EVT_MENU(CommandCalculate, MainFrame::OnCalculate)
    EVT_BUTTON(ControlCalculate, MainFrame::OnCalculate)
    EVT_MENU(CommandProgramHelp, MainFrame::OnProgramHelp)
    EVT_MENU(CommandProgramUsage, MainFrame::OnProgramUsage)
    EVT_MENU(CommandRead, MainFrame::OnReadFile)
    EVT_MENU(CommandReadRoles, MainFrame::OnReadFile)
    EVT_MENU(CommandReload, MainFrame::OnReloadLists)
    EVT_MENU(CommandStartOver, MainFrame::OnStartOver)
    EVT_MENU(CommandSaveReport, MainFrame::OnSaveResults)
    EVT_MENU(CommandSaveWorksheet, MainFrame::OnSaveWorksheet)
    EVT_MENU(CommandSaveWorkbook, MainFrame::OnSaveWorksheet)
    EVT_MENU(CommandSaveScheduleB, MainFrame::OnSaveWorksheet)
    EVT_MENU(CommandPriorYear, MainFrame::OnPriorYear)
    EVT_MENU(CommandPrintPreview, MainFrame::OnPrintPreview)
    EVT_MENU(CommandPrint, MainFrame::OnPrint)
    EVT_MENU(CommandSupportTrend, MainFrame::OnSupportTrend)
    EVT_MENU(CommandQuit, MainFrame::OnQuit)
    EVT_MENU(CommandAbout, MainFrame::OnAbout)
    EVT_MENU(CommandListOrder, MainFrame::OnListOrder)
    EVT_MENU(CommandPageSetup, MainFrame::OnPageSetup)
    EVT_MENU(CommandCopy, MainFrame::OnCopy)
    EVT_MENU(CommandSelectAll, MainFrame::OnSelectAll)
    EVT_MENU_RANGE(CommandRecentList, CommandRecentListLast, MainFrame::OnRecentList)
    EVT_CLOSE(MainFrame::OnClose)
wxEND_EVENT_TABLE()
