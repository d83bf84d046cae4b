// The main window: menus, status bar, the control panel on the left, the
// report panel above the problems panel on the right, and the viewers of
// the lists read, whose owner it holds.  Its commands read donation lists
// (chosen in the open dialog, dropped on the window or named with -w) into
// viewers, read them all again or start over, calculate, save and print the
// report (with a page setup), read last year's worksheet CSV for the
// calculations after, save the worksheet of the last calculation as CSV or
// as a workbook and its Schedule B contributors as CSV, chart the support
// trend, copy from the panels and show the About, help and usage texts.  It
// remembers its size, the last folder and the recent lists between runs
// (remembered.h).  From its making
// to its end its panels and viewers are the core's window (bridge.h).
// Exports MainFrame and pMainFrame.
#ifndef QUINDLE_GUI_MAINFRAME_H
#define QUINDLE_GUI_MAINFRAME_H

#include <wx/cmndata.h>
#include <wx/cmdline.h>
#include <wx/filehistory.h>
#include <wx/frame.h>
#include <wx/string.h>
#include <wx/weakref.h>

#include <vector>

#include "chart.h"
#include "identifiers.h"
#include "viewers.h"
#include "analysis.h"

class Controls;
class wxStaticText;
class wxStyledTextCtrl;
class TextPanel;
struct SavedFile;

// The main window.
class MainFrame : public wxFrame {
public:
    // The window titled title, its controls set as the core has them; the
    // About box names programName and versionString, the usage box is
    // pCommandParser's (none without one).
    MainFrame(const wxString& title, wxString programName, wxString versionString, wxCmdLineParser* pCommandParser);
    ~MainFrame() override;

    // The menu commands and the Calculate button, bound in the event table.
    void OnAbout(wxCommandEvent& event);
    void OnProgramHelp(wxCommandEvent& event);
    void OnProgramUsage(wxCommandEvent& event);
    void OnReadFile(wxCommandEvent& event);
    void OnReloadLists(wxCommandEvent& event);
    void OnStartOver(wxCommandEvent& event);
    void OnSaveResults(wxCommandEvent& event);
    void OnSaveWorksheet(wxCommandEvent& event);
    void OnPriorYear(wxCommandEvent& event);
    void OnPrintPreview(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnSupportTrend(wxCommandEvent& event);
    void OnCalculate(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnListOrder(wxCommandEvent& event);
    void OnRecentList(wxCommandEvent& event);
    void OnPageSetup(wxCommandEvent& event);
    // Edit's Copy and Select All: of the text box of the controls that has
    // the focus, else of the problems panel when it has the focus, else of
    // the report panel.
    void OnCopy(wxCommandEvent& event);
    void OnSelectAll(wxCommandEvent& event);
    // The window is closing: asks first when a report is not saved, then
    // remembers the settings, its size and the recent lists (remembered.h).
    void OnClose(wxCloseEvent& event);

    // Reads the lists each into a viewer of its own, as the read command
    // does with the lists chosen in its dialog (lists dropped on the window
    // and named on the command line too): the lists that hold only keyword
    // lines first, then the others, each group in the order given.  A list
    // that cannot be opened opens no viewer; its problem row gives the
    // reason.  The open dialog starts in the folder of the first next time
    // (and the next run too); the lists read become the first recent lists.
    void readLists(const wxArrayString& paths);

    // The lists Reload Lists reads, in order: the lists read, as the user
    // ordered them since (Order of Lists).
    const std::vector<wxString>& reloadOrder() const { return listOrder; }

    Controls* pControls;
    TextPanel* pErrorMessagesPanel; // "Problems seen"; a click leads to the input line
    TextPanel* pReportPanel;        // "990 Tax report"
    wxStaticText* pSummary;         // the answer of the last calculation in one line, above the report
    Viewers viewers;                // the viewer of each list read, by file ID

protected:
    // Asks where to save the kind of file, proposing its name for the year
    // of the last calculation in the folder of the first list, and asking
    // before a file is replaced; empty when the user cancels.
    wxString askSavePath(const SavedFile& kind);
    // The report panel's lines, without the empty row after the last: all
    // of them, or without the reports of the calculations before the last.
    std::vector<wxString> reportPanelLines(bool all) const;
    // Asks, when the report panel holds the reports of several
    // calculations, whether to take the last or all (verb: "Save", "Print");
    // false when the user cancels.
    bool chooseReports(const wxString& verb, bool& all);
    // Asks whether the unsaved report may go (question: what is about to
    // happen); true at once when there is no unsaved report.
    bool unsavedReportMayGo(const wxString& question);
    // How readEach went.
    struct ReadResults {
        bool cancelled = false;                            // a reading was cancelled: the lists after it were not read
        std::vector<wxString> read;                        // in the order read
        std::vector<std::pair<wxString, wxString>> failed; // a list that could not be opened, and why
    };
    // Reads the lists in order, each into a viewer, up to a reading the
    // user cancels.
    ReadResults readEach(const std::vector<wxString>& lists);
    // Reads every list of the order again into an empty donor table, as
    // Reload Lists does, telling the user which could not be read; then
    // calculates when calculateAfter and no reading was cancelled.
    void reload(bool calculateAfter);
    // Asks for the columns of each list just refused for its captions
    // (columnsdialog.h); true when the user chose the columns of one.
    bool chooseUnknownColumns();
    // The analysis of the year in the year box, appended to the report.
    void calculate();
    // Closes every viewer and empties the panels, the donor table and the
    // message counts and log, as at start; the final year, the message
    // level and the worksheet's settings stay as the controls show them.
    void startOver();
    // Sizes the window so that the report panel shows the worksheet's grid
    // and 20 lines or more of its font, and the problems panel some rows of
    // its own, whatever the fonts are, within the screen.
    void fitToFonts(wxWindow* pContainer);
    // The largest frame size that the screen shows whole.
    wxSize largestSize() const;
    // The panel that Edit's commands act on: the problems panel when it has
    // the focus, else the report panel.
    wxStyledTextCtrl* editedPanel() const;
    // The second row of every printed page's heading: the settings and lists
    // of the last calculation and the date.
    wxString printHeading() const;
    // Unless the user chose the orientation in Page Setup, a report with
    // the worksheet prints in landscape, others in portrait.
    void orientPage();
    // Enables the commands that need a list read or a calculation done.
    void updateMenus();
    // Where the save dialogs start: the folder of the first list read.
    wxString saveFolder() const;
    // The chart window, when open, shows the trend of the last calculation.
    void updateTrend();

    wxString programVersion;
    wxString programName;
    bool calculationIsDone;         // a calculation has run: the report can be saved
    bool reportUnsaved = false;     // a calculation has run since the report was last saved or started over
    std::vector<std::pair<long, long>> calculationRows; // each calculation's rows of the report panel: first, end
    std::vector<wxString> listOrder; // the lists Reload Lists reads, in order
    long reportYear;                // the final year of the last calculation
    Analysis_t lastAnalysis{};      // what the last calculation found: its worksheet and trend for the CSV file and chart
    wxString listFolder;            // where the open dialog starts: the folder of the lists last chosen
    wxPrintData printData;          // the printer and paper last chosen
    bool orientationChosen = false; // in Page Setup: printData's orientation is the user's
    bool reportHasWorksheet = false; // the last calculation added the worksheet to the report
    wxString reportSettings;        // the final and first years and the fiscal start of the last calculation
    std::vector<wxString> reportLists; // the lists read at the last calculation, in the order read
    wxFileHistory recentLists{CommandRecentListLast - CommandRecentList + 1, CommandRecentList}; // File > Recent Lists
    wxWeakRef<SupportTrend> pTrend; // the chart window; null while none is open
    wxCmdLineParser* pCommandParser;

    wxDECLARE_EVENT_TABLE();
};

extern MainFrame* pMainFrame; // the main window; null until it exists and after it is gone

#endif
