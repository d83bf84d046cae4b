// The main window and its commands: reading donation lists (chosen in the
// open dialog, dropped on the window or named with -w) into cascading viewer
// windows (25 slots), Reload Lists and Start Over, Calculate, saving and
// printing the report panel, saving the worksheet of the last calculation as
// a CSV file, and the About, help and usage texts.
//
// Every analysis forms its totals afresh, so Calculate may be run as often
// as the user likes; each run appends a complete report.  Saving asks before
// it replaces a file and says why when a file cannot be written.  Once the
// 25 slots are taken a read reads nothing: a slot is never given to a
// second viewer while the first is open, so each problem row leads to its
// own list; Start Over frees them all.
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

#include "chart.h"
#include "dialogs.h"
#include "menus.h"
#include "printing.h"
#include "viewer.h"
#include "form990data.h"
#include "formoptions.h"
#include "messages.h"
#include "paths.h"
#include "panels.h"
#include "bridge.h"

#ifndef __WXMSW__
#include "resources/sample.xpm"
#endif

namespace {

const wxString helpMessage = "Public support calculation for a 501(c)(3) charity is complex. \n"
                             "This program analyzes a list of donations to make those calculations and\n"
                             "to report the appropriate totals for each field on Form 990 Schedule A.\n"
                             "\n"
                             "The file of donations can be created in EXCEL with three columns. The file\n"
                             "is the exported tab seperated. The first column is the donor name. The second is \n"
                             "the date of the donation and the third is the amount. Any tab seperated file will do.\n"
                             "If the first lines are not three tab seperated columns they are ignored, the same\n"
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
    {CommandSaveWorksheet, "Save &Worksheet as CSV...", "Save the Schedule A worksheet of the last calculation as CSV"},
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

// A viewer window, hidden: a text panel for a list over a status line that
// tells the line of the caret.
wxFrame* newViewer(TextPanel** ppContents) {
    wxFrame* pViewer = new wxFrame(nullptr, wxID_ANY, "Read File Frame", wxPoint(100, 400), wxSize(900, 350));
    wxPanel* pPanel = new wxPanel(pViewer, wxID_ANY);
    TextPanel* pContents = new TextPanel(pPanel, "File contents", false, false);
    wxBoxSizer* pHbox = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* pVbox = new wxBoxSizer(wxVERTICAL);
    pVbox->Add(pContents, 1, wxEXPAND | wxALL, 2);
    pHbox->Add(pVbox, 1, wxEXPAND | wxALL, 0);
    pPanel->SetSizer(pHbox);

    // Every message names a line: the status line says where the caret is.
    wxStatusBar* pStatus = pViewer->CreateStatusBar(1);
    wxTextCtrl* pText = pContents->pText;
    pText->Bind(wxEVT_UPDATE_UI, [pStatus, pText](wxUpdateUIEvent&) {
        long column = 0, row = 0;
        if (!pText->PositionToXY(pText->GetInsertionPoint(), &column, &row)) return;
        wxString where = wxString::Format("Line %ld of %d", row + 1, pText->GetNumberOfLines());
        if (pStatus->GetStatusText(0) != where) pStatus->SetStatusText(where, 0);
    });
    *ppContents = pContents;
    return pViewer;
}

// The open dialog's choice of files: the usual exports of a spreadsheet,
// or any file at all.
const wxString listWildcard = "Donation lists (*.tsv;*.txt;*.csv)|*.tsv;*.txt;*.csv|All files|*";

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

constexpr int viewerCascade = 25; // pixels between one viewer and the next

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

// The core's settings that are the user's, not data: Start Over keeps them.
struct UserSettings {
    Verbosity_t level;
    long finalYear;
    bool worksheet;
    long firstYear;
    int fiscalStart;
};

UserSettings userSettings() {
    return {messagesVerbosity, form990getFinalYear(), form990getWorksheet(), form990getFirstYear(),
            form990getFiscalStart()};
}

void restoreSettings(const UserSettings& settings) {
    messagesSetVerbosity(settings.level);
    form990setFinalYear(settings.finalYear);
    form990setWorksheet(settings.worksheet);
    form990setFirstYear(settings.firstYear);
    form990setFiscalStart(settings.fiscalStart);
}

} // namespace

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
    EVT_MENU(CommandPrintPreview, MainFrame::OnPrintPreview)
    EVT_MENU(CommandPrint, MainFrame::OnPrint)
    EVT_MENU(CommandSupportTrend, MainFrame::OnSupportTrend)
    EVT_MENU(CommandQuit, MainFrame::OnQuit)
    EVT_MENU(CommandAbout, MainFrame::OnAbout)
wxEND_EVENT_TABLE()
    // clang-format on

    MainFrame::MainFrame(const wxString& title, wxString programName, wxString versionString,
                         wxCmdLineParser* pCommandParser)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(750, 600)), pControls(nullptr),
      pErrorMessagesPanel(nullptr), pReportPanel(nullptr), programVersion(versionString), programName(programName),
      nextFrameToRead(0), viewerOffset(0), calculationIsDone(false), reportYear(-1), pCommandParser(pCommandParser) {
    SetIcon(wxICON(sample));
    for (size_t slot = 0; slot < viewerSlots; ++slot) {
        pReadFileFrame[slot] = nullptr;
        pReadFileText[slot] = nullptr;
    }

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
    pErrorMessagesPanel = new TextPanel(pContainer, "Problems seen", false, true);
    pReportPanel = new TextPanel(pContainer, "990 Tax report", false, false);

    // The report gets the larger share of the height.
    pReportPanel->pText->SetFont(reportFont());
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
}

MainFrame::~MainFrame() {
    // The viewers go later, when the toolkit next tidies up; by then this
    // window and its slots are gone, and their panels must not look here.
    if (pMainFrame == this) pMainFrame = nullptr;
    for (size_t slot = 0; slot < viewerSlots; ++slot) {
        if (pReadFileFrame[slot] != nullptr) pReadFileFrame[slot]->Close();
        pReadFileFrame[slot] = nullptr;
        pReadFileText[slot] = nullptr;
    }
}

void MainFrame::OnReadFile(wxCommandEvent&) {
    if (nextFrameToRead >= viewerSlots) {
        messagesSay(MessageTypeError, 0, -1, "Too many input files");
        return;
    }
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
    for (const wxString& path : paths) readList(path);
}

bool MainFrame::readList(const wxString& path) {
    // A list read into a slot that another viewer held would take over the
    // problems of that viewer's list, and the viewer would be out of reach.
    if (nextFrameToRead >= viewerSlots) {
        messagesSay(MessageTypeError, 0, -1, "Too many input files");
        messagesSayLine("  Not read: %s", path.utf8_string().c_str());
        return false;
    }
    size_t slot = nextFrameToRead;
    TextPanel* pContents = nullptr;
    wxFrame* pViewer = newViewer(&pContents);
    pReadFileFrame[slot] = pViewer;
    pReadFileText[slot] = pContents;

    pViewer->Centre(wxBOTH);
    pViewer->Move(pViewer->GetPosition() + wxPoint(viewerOffset, viewerOffset));
    viewerOffset += viewerCascade;

    Openfile opener(this);
    opener.FileName = path;
    if (!opener.ReadFile(pContents, static_cast<int>(slot))) {
        // A list already read: no viewer, and the slot stays free.
        pReadFileFrame[slot] = nullptr;
        pReadFileText[slot] = nullptr;
        pViewer->Destroy();
        return false;
    }
    pViewer->SetTitle("File: " + path);
    pViewer->Show();
    pViewer->Raise();

    listsRead.push_back(path);
    updateMenus();
    // The last slot taken: the next read will find none.
    if (++nextFrameToRead == viewerSlots) messagesSay(MessageTypeError, 0, -1, "Too many input files");
    return true;
}

void MainFrame::OnReloadLists(wxCommandEvent&) {
    std::vector<wxString> lists = listsRead;
    startOver();
    for (const wxString& path : lists) readList(path);
    calculate();
}

void MainFrame::OnStartOver(wxCommandEvent&) {
    if (!dialogsConfirmed(this, startOverQuestion)) return;
    startOver();
    // The chart would show a table that is no more; Reload Lists keeps it
    // open and redraws it with the lists read again.
    if (pTrend) pTrend->Destroy();
    pTrend = nullptr;
}

void MainFrame::startOver() {
    for (size_t slot = 0; slot < viewerSlots; ++slot) {
        if (pReadFileFrame[slot] != nullptr) pReadFileFrame[slot]->Destroy();
        pReadFileFrame[slot] = nullptr;
        pReadFileText[slot] = nullptr;
    }
    nextFrameToRead = 0;
    viewerOffset = 0;
    listsRead.clear();
    forgetDonationLists();
    calculationIsDone = false;

    // The counts of the closing lines start again with the log that ties
    // problem rows to lines, as the rows themselves do.
    UserSettings settings = userSettings();
    messagesReset();
    form990dataReset();
    restoreSettings(settings);
    messageClearPanels();
    messagesReportVerbosity();
    updateMenus();
}

void MainFrame::updateMenus() {
    wxMenuBar* pMenus = GetMenuBar();
    pMenus->Enable(CommandReload, !listsRead.empty());
    pMenus->Enable(CommandSaveReport, calculationIsDone);
    pMenus->Enable(CommandSaveWorksheet, calculationIsDone);
    pMenus->Enable(CommandSupportTrend, calculationIsDone);
    pMenus->Enable(CommandPrintPreview, calculationIsDone);
    pMenus->Enable(CommandPrint, calculationIsDone);
}

void MainFrame::OnCalculate(wxCommandEvent&) {
    if (nextFrameToRead == 0 && !dialogsConfirmed(this, noSourcesRead)) return;
    calculate();
}

void MainFrame::calculate() {
    pControls->takeTypedYears();
    // A first year after the final year is named and left out of this
    // analysis; the control keeps it for the next.
    long firstYear = form990getFirstYear();
    if (!formOptionsFirstYearFits(firstYear, form990getFinalYear())) form990setFirstYear(-1);
    analyzeData();
    reportYear = form990getFinalYear();
    reportFirstYear = form990getFirstYear();
    lastWorksheet = worksheetCompute(reportYear, reportFirstYear, 0);
    form990setFirstYear(firstYear);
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
    if (pTrend) pTrend->showTrend(reportYear, reportFirstYear, saveFolder());
}

wxString MainFrame::saveFolder() const {
    return listsRead.empty() ? wxString() : wxFileName(listsRead.front()).GetPath();
}

wxString MainFrame::askSavePath(const SavedFile& kind) {
    if (nextFrameToRead == 0 && !dialogsConfirmed(this, noSourcesRead)) return wxString();
    wxString name = wxString::Format("%s-%ld.%s", kind.stem, reportYear, kind.extension);
    wxFileDialog dialog(this, wxGetTranslation(kind.caption), saveFolder(), name, wxString("*.") + kind.extension,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

void MainFrame::OnSaveResults(wxCommandEvent&) {
    wxString path = askSavePath(reportFile);
    if (path.empty()) return;
    std::string text;
    wxTextCtrl* pText = pReportPanel->pText;
    for (int i = 0; i < pText->GetNumberOfLines(); ++i) text += pText->GetLineText(i).utf8_string() + '\n';
    dialogsSaveFile(this, reportFile.boxTitle, reportFile.what, path, text);
}

void MainFrame::OnSaveWorksheet(wxCommandEvent&) {
    wxString path = askSavePath(worksheetFile);
    if (path.empty()) return;
    char* pText = nullptr;
    size_t length = 0;
    FILE* pStream = open_memstream(&pText, &length);
    if (pStream == nullptr) return;
    worksheetWriteCsv(pStream, lastWorksheet);
    std::fclose(pStream);
    std::string text(pText, length);
    std::free(pText);
    dialogsSaveFile(this, worksheetFile.boxTitle, worksheetFile.what, path, text);
}

std::vector<wxString> MainFrame::reportPanelLines() const {
    std::vector<wxString> lines;
    wxTextCtrl* pText = pReportPanel->pText;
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
    for (size_t slot = 0; slot < viewerSlots; ++slot) {
        if (pReadFileFrame[slot] != nullptr) pReadFileFrame[slot]->Close();
    }
    Close(true);
}
