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
#include "analysis.h"
#include "donortable.h"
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
    {qdl_Read, "&Read Funding Sources\tAlt-R", "Read a list of roles or funding sources"},
    {qdl_ReadRoles, "Read Roles and Directors\tAlt-D", "Read a list of roles and/or directors"},
    {qdl_Reload, "Re&load Lists\tF5", "Read every list again from disk, as it is now, and calculate"},
    {qdl_Save, "&Save Report\tAlt-S", "Save the 990 Tax Report"},
    {qdl_SaveWorksheet, "Save &Worksheet as CSV...", "Save the Schedule A worksheet of the last calculation as CSV"},
    {qdl_PrintPreview, "Print Pre&view", "Show the 990 Tax Report as it will be printed"},
    {qdl_Print, "&Print...\tCtrl-P", "Print the 990 Tax Report"},
    {qdl_StartOver, "Start &Over", "Close every viewer and empty the report, the problems and the donor table"},
    {qdl_Quit, "E&xit\tAlt-X", "Quit this program"},
    {0, nullptr, nullptr},
    {qdl_Calculate, "&Calculate\tAlt-C", "Calculate form 990 fields"},
    {qdl_SupportTrend, "Support &Trend\tCtrl-T",
     "Chart public support by final year, with the headroom for one large gift"},
};

const MenuEntry helpMenu[] = {
    {qdl_About, "&About\tF1", "Show about dialog"},
    {qdl_ProgramUsage, "&Usage", "Show usage dialog"},
    {qdl_ProgramHelp, "Using the QDL Calculator\tF2", "Discussion of how to use the program"},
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
    explicit ListDropTarget(Communicate* pFrame) : pFrame(pFrame) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& paths) override {
        pFrame->readLists(paths);
        return true;
    }

private:
    Communicate* pFrame;
};

// Every window of the tree takes drops: a text control would otherwise
// refuse them for the window around it.
void takeDrops(wxWindow* pWindow, Communicate* pFrame) {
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

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(Communicate, wxFrame)
    EVT_MENU(qdl_Calculate, Communicate::OnCalculate)
    EVT_MENU(qdl_ProgramHelp, Communicate::OnProgramHelp)
    EVT_MENU(qdl_ProgramUsage, Communicate::OnProgramUsage)
    EVT_MENU(qdl_Read, Communicate::OnReadFile)
    EVT_MENU(qdl_ReadRoles, Communicate::OnReadFile)
    EVT_MENU(qdl_Reload, Communicate::OnReloadLists)
    EVT_MENU(qdl_StartOver, Communicate::OnStartOver)
    EVT_MENU(qdl_Save, Communicate::OnSaveResults)
    EVT_MENU(qdl_SaveWorksheet, Communicate::OnSaveWorksheet)
    EVT_MENU(qdl_PrintPreview, Communicate::OnPrintPreview)
    EVT_MENU(qdl_Print, Communicate::OnPrint)
    EVT_MENU(qdl_SupportTrend, Communicate::OnSupportTrend)
    EVT_MENU(qdl_Quit, Communicate::OnQuit)
    EVT_MENU(qdl_About, Communicate::OnAbout)
wxEND_EVENT_TABLE()
    // clang-format on

    Communicate::Communicate(const wxString& title, wxString programName, wxString versionString,
                             wxCmdLineParser* pCommandParser)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(750, 600)), pControls(nullptr),
      pErrorMessagesPanel(nullptr), pReportPanel(nullptr), programVersion(versionString), programName(programName),
      pContainer(nullptr), nextFrameToRead(0), viewerOffset(0), calculationIsDone(false), reportYear(-1),
      saveInMenu(nullptr), pCommandParser(pCommandParser) {
    SetIcon(wxICON(sample));
    for (size_t slot = 0; slot < viewerSlots; ++slot) {
        pReadFileFrame[slot] = nullptr;
        pReadFileText[slot] = nullptr;
    }

    wxMenu* pFileMenu = menuOf(fileMenu);
    saveInMenu = pFileMenu->FindItem(qdl_Save);
    wxMenu* pHelpMenu = menuOf(helpMenu);

    wxMenuBar* pMenuBar = new wxMenuBar;
    pMenuBar->Append(pFileMenu, "&File");
    pMenuBar->Append(pHelpMenu, "&Help");
    SetMenuBar(pMenuBar);

    CreateStatusBar(2);
    SetStatusText("Calculate Form 990 Public Support", 0);

    pContainer = new wxPanel(this, wxID_ANY);
    wxBoxSizer* pHbox = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* pVmessaging = new wxBoxSizer(wxVERTICAL);

    pControls = new Controls(pContainer, this);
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

Communicate::~Communicate() {
    // The viewers go later, when the toolkit next tidies up; by then this
    // window and its slots are gone, and their panels must not look here.
    if (pCommunicate == this) pCommunicate = nullptr;
    for (size_t slot = 0; slot < viewerSlots; ++slot) {
        if (pReadFileFrame[slot] != nullptr) pReadFileFrame[slot]->Close();
        pReadFileFrame[slot] = nullptr;
        pReadFileText[slot] = nullptr;
    }
}

void Communicate::OnReadFile(wxCommandEvent&) {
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

void Communicate::readLists(const wxArrayString& paths) {
    if (paths.empty()) return;
    listFolder = wxFileName(paths[0]).GetPath();
    for (const wxString& path : paths) readList(path);
}

bool Communicate::readList(const wxString& path) {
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

void Communicate::OnReloadLists(wxCommandEvent&) {
    std::vector<wxString> lists = listsRead;
    startOver();
    for (const wxString& path : lists) readList(path);
    calculate();
}

void Communicate::OnStartOver(wxCommandEvent&) {
    if (!dialogsConfirmed(this, startOverQuestion)) return;
    startOver();
    // The chart would show a table that is no more; Reload Lists keeps it
    // open and redraws it with the lists read again.
    if (pTrend) pTrend->Destroy();
    pTrend = nullptr;
}

void Communicate::startOver() {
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
    // The message level is the user's, as the settings are: both stay.
    Verbosity_t level = messagesVerbosity;
    messagesReset();
    messagesSetVerbosity(level);
    donorTableReset();
    messageClearPanels();
    messagesReportVerbosity();
    updateMenus();
}

void Communicate::updateMenus() {
    wxMenuBar* pMenus = GetMenuBar();
    pMenus->Enable(qdl_Reload, !listsRead.empty());
    saveInMenu->Enable(calculationIsDone);
    pMenus->Enable(qdl_SaveWorksheet, calculationIsDone);
    pMenus->Enable(qdl_SupportTrend, calculationIsDone);
    pMenus->Enable(qdl_PrintPreview, calculationIsDone);
    pMenus->Enable(qdl_Print, calculationIsDone);
}

void Communicate::OnCalculate(wxCommandEvent&) {
    if (nextFrameToRead == 0 && !dialogsConfirmed(this, noSourcesRead)) return;
    calculate();
}

void Communicate::calculate() {
    pControls->takeTypedYears();
    // A first year after the final year is named and left out of this
    // analysis; the control keeps it for the next.
    lastAnalysis = analysisRun(settings, AnalysisWorksheet);
    reportYear = lastAnalysis.finalYear;
    calculationIsDone = true;
    updateMenus();
    updateTrend();
}

void Communicate::OnSupportTrend(wxCommandEvent&) {
    if (!pTrend) pTrend = new SupportTrend(this);
    updateTrend();
    pTrend->Show();
    pTrend->Raise();
}

void Communicate::updateTrend() {
    if (pTrend) pTrend->showTrend(analysisTrend(lastAnalysis), saveFolder());
}

wxString Communicate::saveFolder() const {
    return listsRead.empty() ? wxString() : wxFileName(listsRead.front()).GetPath();
}

wxString Communicate::askSavePath(const SavedFile& kind) {
    if (nextFrameToRead == 0 && !dialogsConfirmed(this, noSourcesRead)) return wxString();
    wxString name = wxString::Format("%s-%ld.%s", kind.stem, reportYear, kind.extension);
    wxFileDialog dialog(this, wxGetTranslation(kind.caption), saveFolder(), name, wxString("*.") + kind.extension,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

void Communicate::OnSaveResults(wxCommandEvent&) {
    wxString path = askSavePath(reportFile);
    if (path.empty()) return;
    std::string text;
    wxTextCtrl* pText = pReportPanel->pText;
    for (int i = 0; i < pText->GetNumberOfLines(); ++i) text += pText->GetLineText(i).utf8_string() + '\n';
    dialogsSaveFile(this, reportFile.boxTitle, reportFile.what, path, text);
}

void Communicate::OnSaveWorksheet(wxCommandEvent&) {
    wxString path = askSavePath(worksheetFile);
    if (path.empty()) return;
    char* pText = nullptr;
    size_t length = 0;
    FILE* pStream = open_memstream(&pText, &length);
    if (pStream == nullptr) return;
    worksheetWriteCsv(pStream, lastAnalysis.worksheet);
    std::fclose(pStream);
    std::string text(pText, length);
    std::free(pText);
    dialogsSaveFile(this, worksheetFile.boxTitle, worksheetFile.what, path, text);
}

std::vector<wxString> Communicate::reportPanelLines() const {
    std::vector<wxString> lines;
    wxTextCtrl* pText = pReportPanel->pText;
    for (int i = 0; i < pText->GetNumberOfLines(); ++i) lines.push_back(pText->GetLineText(i));
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

void Communicate::OnPrintPreview(wxCommandEvent&) {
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

void Communicate::OnPrint(wxCommandEvent&) {
    wxPrintDialogData data(printData);
    wxPrinter printer(&data);
    ReportPrintout printout(reportTitle, reportPanelLines());
    if (printer.Print(this, &printout, true)) {
        printData = printer.GetPrintDialogData().GetPrintData();
    } else if (wxPrinter::GetLastError() == wxPRINTER_ERROR) {
        wxMessageBox("The report could not be printed.", "Print", wxOK | wxICON_ERROR, this);
    }
}

void Communicate::OnAbout(wxCommandEvent&) {
    wxString caption = wxString::Format("About %s form 990 Schedule A calculator", programName);
    wxString text = wxString::Format("%s version %s\n\nFor a 501(c)3 charity compute the Form 990 Schedule A "
                                     "entries.\nThe inputs are a list of revenue sources and dates.\nAn additional "
                                     "input is a list of roles.\nRunning under %s.",
                                     programName, programVersion, wxGetOsDescription());
    wxMessageBox(text, caption, wxOK | wxICON_INFORMATION, this);
}

void Communicate::OnProgramHelp(wxCommandEvent&) {
    wxString caption = wxString::Format("About %s form 990 Schedule A calculator", programName);
    wxMessageBox(helpMessage, caption, wxOK | wxICON_INFORMATION, this);
}

void Communicate::OnProgramUsage(wxCommandEvent&) {
    if (pCommandParser == nullptr) return;
    // A window program has no console to speak of: show the usage in a box.
    wxMessageOutput* pOld = wxMessageOutput::Set(new wxMessageOutputMessageBox);
    pCommandParser->Usage();
    delete wxMessageOutput::Set(pOld);
}

void Communicate::OnQuit(wxCommandEvent&) {
    for (size_t slot = 0; slot < viewerSlots; ++slot) {
        if (pReadFileFrame[slot] != nullptr) pReadFileFrame[slot]->Close();
    }
    Close(true);
}
