// The main window: menus, status bar, the control panel on the left, the
// report panel above the problems panel on the right, and the viewers of
// the lists read, whose owner it holds.  Its commands read donation lists
// (chosen in the open dialog, dropped on the window or named with -w) into
// viewers, read them all again or start over, calculate, save and print the
// report, read last year's worksheet CSV for the calculations after, save
// the worksheet and the Schedule B contributors of the last calculation as
// CSV, chart the
// support trend and show the About, help and usage texts.  From its making
// to its end its panels and viewers are the core's window (bridge.h).
// Exports MainFrame and pMainFrame.
#ifndef QUINDLE_GUI_MAINFRAME_H
#define QUINDLE_GUI_MAINFRAME_H

#include <wx/cmndata.h>
#include <wx/cmdline.h>
#include <wx/frame.h>
#include <wx/string.h>
#include <wx/weakref.h>

#include <vector>

#include "chart.h"
#include "viewers.h"
#include "analysis.h"

class Controls;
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
    void OnSaveScheduleB(wxCommandEvent& event);
    void OnPrintPreview(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnSupportTrend(wxCommandEvent& event);
    void OnCalculate(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);

    // Reads the lists, in the order given, each into a viewer of its own, as
    // the read command does with the lists chosen in its dialog (lists
    // dropped on the window and named on the command line too).  The open
    // dialog starts in the folder of the first next time.
    void readLists(const wxArrayString& paths);

    Controls* pControls;
    TextPanel* pErrorMessagesPanel; // "Problems seen"; a click leads to the input line
    TextPanel* pReportPanel;        // "990 Tax report"
    Viewers viewers;                // the viewer of each list read, by file ID

protected:
    // Asks where to save the kind of file, proposing its name for the year
    // of the last calculation in the folder of the first list, and asking
    // before a file is replaced; empty when the user cancels.
    wxString askSavePath(const SavedFile& kind);
    // Saves what write writes as the kind of file, at the path askSavePath
    // gives, telling the user when it fails.
    template <class Write> void saveCsv(const SavedFile& kind, Write write);
    // The report panel's lines, without the empty row after the last.
    std::vector<wxString> reportPanelLines() const;
    // Reads the lists from first to last as readLists does, up to a reading
    // the user cancels; false then.
    template <class Paths> bool readEach(Paths first, Paths last);
    // The analysis of the year in the year box, appended to the report.
    void calculate();
    // Closes every viewer and empties the panels, the donor table and the
    // message counts and log, as at start; the final year, the message
    // level and the worksheet's settings stay as the controls show them.
    void startOver();
    // Enables the commands that need a list read or a calculation done.
    void updateMenus();
    // Where the save dialogs start: the folder of the first list read.
    wxString saveFolder() const;
    // The chart window, when open, shows the trend of the last calculation.
    void updateTrend();

    wxString programVersion;
    wxString programName;
    bool calculationIsDone;         // a calculation has run: the report can be saved
    long reportYear;                // the final year of the last calculation
    Analysis_t lastAnalysis{};      // what the last calculation found: its worksheet and trend for the CSV file and chart
    wxString listFolder;            // where the open dialog starts: the folder of the lists last chosen
    wxPrintData printData;          // the printer and paper last chosen
    wxWeakRef<SupportTrend> pTrend; // the chart window; null while none is open
    wxCmdLineParser* pCommandParser;

    wxDECLARE_EVENT_TABLE();
};

extern MainFrame* pMainFrame; // the main window; null until it exists and after it is gone

#endif
