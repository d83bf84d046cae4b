// The main window's making and its commands.
//
// The menu commands and the Calculate button's click meet in the one event
// table at the end of the file; each handler gathers what the user chose
// and calls the code that does the work.  Every analysis forms its totals
// afresh, so Calculate may be run as often as the user likes; each run
// appends a complete report.  The viewers are the owner's (viewers.h): the
// window only hands it the lists to read and tells it when to close them.
#include "mainframe.h"

#include <wx/dnd.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/msgdlg.h>
#include <wx/msgout.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <cstdlib>
#include <string>

#include "bridge.h"
#include "chart.h"
#include "controls.h"
#include "dialogs.h"
#include "analysis.h"
#include "donortable.h"
#include "host_hooks.h"
#include "identifiers.h"
#include "menus.h"
#include "messages.h"
#include "paths.h"
#include "printing.h"
#include "prioryear.h"
#include "textpanel.h"
#include "viewer.h"

#ifndef __WXMSW__
#include "resources/sample.xpm"
#endif

MainFrame* pMainFrame = nullptr;

namespace {

const wxString helpMessage = "Public support calculation for a 501(c)(3) charity is complex. \n"
                             "This program analyzes a list of donations to make those calculations and\n"
                             "to report the appropriate totals for each field on Form 990 Schedule A.\n"
                             "\n"
                             "The file of donations can be created in EXCEL with three columns. The file\n"
                             "is exported as tab separated text. The first column is the donor name. The second is \n"
                             "the date of the donation and the third is the amount. Any tab separated file will do.\n"
                             "A file named .csv is read as comma separated values, and a UTF-16 export (Unicode\n"
                             "Text) is read as well.\n"
                             "If the first lines are not three columns they are ignored, the same\n"
                             "if these lines are not the right format. Lines starting with ! are ignored. Blank\n"
                             "lines are ignored. Once a donation is recognized non-blank lines with incorrect format\n"
                             "are considered errors.\n"
                             "\n"
                             "The README file that comes with the program describes the donation lists, the\n"
                             "keywords for funding sources and every line of the report. To use the program\n"
                             "for anything other than Form 990 Schedule A, ask the Quindlemarr developers.\n";

const wxString noSourcesRead = "No sources of funding have been read yet. Are you sure?";

const MenuEntry fileMenu[] = {
    {CommandRead, "&Read Funding Sources\tAlt-R", "Read a list of roles or funding sources"},
    {CommandReadRoles, "Read Roles and Directors\tAlt-D", "Read a list of roles and/or directors"},
    {CommandReload, "Re&load Lists\tF5", "Read every list again from disk, as it is now, and calculate"},
    {CommandSaveReport, "&Save Report\tAlt-S", "Save the 990 Tax Report"},
    {CommandPriorYear, "Last &Year's Worksheet CSV...",
     "Read last year's worksheet CSV, as its return was filed, for the calculations after"},
    {CommandSaveWorksheet, "Save &Worksheet as CSV...", "Save the Schedule A worksheet of the last calculation as CSV"},
    {CommandSaveScheduleB, "Save Schedule &B Contributors...",
     "Save the Schedule B contributors of the last calculation as CSV"},
    {CommandPrintPreview, "Print Pre&view", "Show the 990 Tax Report as it will be printed"},
    {CommandPrint, "&Print...\tCtrl-P", "Print the 990 Tax Report"},
    {CommandStartOver, "Start &Over", "Close every viewer and empty the report, the problems and the donor table"},
    {CommandQuit, "E&xit\tAlt-X", "Quit this program"},
    {0, nullptr, nullptr},
    {CommandCalculate, "&Calculate\tAlt-C", "Calculate form 990 fields"},
    {CommandSupportTrend, "Support &Trend\tCtrl-T",
     "Chart public support by final year, with the headroom for one large gift"},
};

const MenuEntry helpMenu[] = {
    {CommandAbout, "&About\tF1", "Show about dialog"},
    {CommandProgramUsage, "&Usage", "Show usage dialog"},
    {CommandProgramHelp, "Using the QDL Calculator\tF2", "Discussion of how to use the program"},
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

// The heading of every printed page.
const wxString reportTitle = "990 Tax report";

const wxString startOverQuestion =
    "Start over: close every viewer and empty the report, the problems and the donor table?";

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
const SavedFile scheduleBFile = {"Save Schedule B contributors as CSV", "scheduleB", "csv", "Schedule B CSV",
                                 "Save Schedule B Contributors"};

} // namespace

MainFrame::MainFrame(const wxString& title, wxString programName, wxString versionString,
                     wxCmdLineParser* pCommandParser)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(750, 600)), pControls(nullptr),
      pErrorMessagesPanel(nullptr), pReportPanel(nullptr), programVersion(versionString), programName(programName),
      calculationIsDone(false), reportYear(-1), pCommandParser(pCommandParser) {
    SetIcon(wxICON(sample));

    wxMenu* pFileMenu = menuOf(fileMenu);
    wxMenu* pHelpMenu = menuOf(helpMenu);

    wxMenuBar* pMenuBar = new wxMenuBar;
    pMenuBar->Append(pFileMenu, "&File");
    pMenuBar->Append(pHelpMenu, "&Help");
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

    // The report gets the larger share of the height.
    pReportPanel->setFont(reportFont());
    pVmessaging->Add(pReportPanel, 2, wxEXPAND | wxALL, 2);
    pVmessaging->Add(pErrorMessagesPanel, 1, wxEXPAND | wxALL, 2);
    pHbox->Add(pControls, 0, wxEXPAND | wxALL, 2);
    pHbox->Add(pVmessaging, 1, wxEXPAND | wxALL, 0);
    pContainer->SetSizer(pHbox);

    pControls->Show();
    pContainer->Show();
    takeDrops(pContainer, this);
    Centre(wxBOTH);
    updateMenus();
    bridgeAttach(pReportPanel, pErrorMessagesPanel, &viewers);
}

MainFrame::~MainFrame() {
    // The viewers close with their owner, after the panels are let go.
    bridgeDetach();
    if (pMainFrame == this) pMainFrame = nullptr;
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
    readEach(paths.begin(), paths.end());
    updateMenus();
}

template <class Paths> bool MainFrame::readEach(Paths first, Paths last) {
    // A cancelled reading stops the lists after it too.
    for (; first != last; ++first)
        if (viewers.open(*first) == ReadCancelled) return false;
    return true;
}

void MainFrame::OnReloadLists(wxCommandEvent&) {
    std::vector<wxString> lists = viewers.lists();
    startOver();
    if (readEach(lists.begin(), lists.end())) calculate();
    updateMenus();
}

void MainFrame::OnStartOver(wxCommandEvent&) {
    if (!dialogsConfirmed(this, startOverQuestion)) return;
    startOver();
    // Reload Lists keeps last year's return; starting over forgets it.
    priorYearForget();
    // The chart would show a table that is no more; Reload Lists keeps it
    // open and redraws it with the lists read again.
    if (pTrend) pTrend->Destroy();
    pTrend = nullptr;
}

void MainFrame::startOver() {
    viewers.closeAll();
    forgetDonationLists();
    calculationIsDone = false;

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
    pMenus->Enable(CommandReload, !viewers.lists().empty());
    pMenus->Enable(CommandSaveReport, calculationIsDone);
    pMenus->Enable(CommandSaveWorksheet, calculationIsDone);
    pMenus->Enable(CommandSaveScheduleB, calculationIsDone);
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
    // A first year after the final year is named and left out of this
    // analysis; the control keeps it for the next.
    lastAnalysis = analysisRun(settings, AnalysisWorksheet);
    reportYear = lastAnalysis.finalYear;
    calculationIsDone = true;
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
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

void MainFrame::OnSaveResults(wxCommandEvent&) {
    wxString path = askSavePath(reportFile);
    if (path.empty()) return;
    std::string text;
    wxStyledTextCtrl* pText = pReportPanel->pText;
    for (int i = 0; i < pText->GetNumberOfLines(); ++i) text += pText->GetLineText(i).utf8_string() + '\n';
    dialogsSaveFile(this, reportFile.boxTitle, reportFile.what, path, text);
}

template <class Write> void MainFrame::saveCsv(const SavedFile& kind, Write write) {
    wxString path = askSavePath(kind);
    if (path.empty()) return;
    char* pText = nullptr;
    size_t length = 0;
    FILE* pStream = open_memstream(&pText, &length);
    if (pStream == nullptr) return;
    write(pStream);
    std::fclose(pStream);
    std::string text(pText, length);
    std::free(pText);
    dialogsSaveFile(this, kind.boxTitle, kind.what, path, text);
}

void MainFrame::OnSaveWorksheet(wxCommandEvent&) {
    saveCsv(worksheetFile, [this](FILE* pStream) { worksheetWriteCsv(pStream, lastAnalysis.worksheet); });
}

void MainFrame::OnSaveScheduleB(wxCommandEvent&) {
    saveCsv(scheduleBFile, [this](FILE* pStream) { scheduleBWriteCsv(pStream, lastAnalysis.scheduleB); });
}

void MainFrame::OnPriorYear(wxCommandEvent&) {
    wxFileDialog dialog(this, "Read last year's worksheet CSV", listFolder, wxEmptyString,
                        "Worksheet CSV (*.csv)|*.csv|All files|*", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return;
    // Its messages go to the report and the problems; the next calculation
    // takes it.
    priorYearTake(dialog.GetPath().fn_str());
}

std::vector<wxString> MainFrame::reportPanelLines() const {
    std::vector<wxString> lines;
    wxStyledTextCtrl* pText = pReportPanel->pText;
    for (int i = 0; i < pText->GetNumberOfLines(); ++i) lines.push_back(pText->GetLineText(i));
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

void MainFrame::OnPrintPreview(wxCommandEvent&) {
    // One printout for the preview, one for printing from it.
    wxPrintDialogData data(printData);
    wxPrintPreview* pPreview = new wxPrintPreview(new ReportPrintout(reportTitle, reportPanelLines()),
                                                  new ReportPrintout(reportTitle, reportPanelLines()), &data);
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
    wxPrintDialogData data(printData);
    wxPrinter printer(&data);
    ReportPrintout printout(reportTitle, reportPanelLines());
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
    // A window program has no console to speak of: show the usage in a box.
    wxMessageOutput* pOld = wxMessageOutput::Set(new wxMessageOutputMessageBox);
    pCommandParser->Usage();
    delete wxMessageOutput::Set(pOld);
}

void MainFrame::OnQuit(wxCommandEvent&) {
    viewers.closeEach();
    Close(true);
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
    EVT_MENU(CommandPriorYear, MainFrame::OnPriorYear)
    EVT_MENU(CommandSaveScheduleB, MainFrame::OnSaveScheduleB)
    EVT_MENU(CommandPrintPreview, MainFrame::OnPrintPreview)
    EVT_MENU(CommandPrint, MainFrame::OnPrint)
    EVT_MENU(CommandSupportTrend, MainFrame::OnSupportTrend)
    EVT_MENU(CommandQuit, MainFrame::OnQuit)
    EVT_MENU(CommandAbout, MainFrame::OnAbout)
wxEND_EVENT_TABLE()
