// The main window: menus, status bar, the control panel on the left, the
// report panel above the problems panel on the right, and the 25 viewer
// slots that tie a file ID to the viewer window showing that file.
#ifndef QUINDLE_COMMUNICATE_H
#define QUINDLE_COMMUNICATE_H

#include <wx/cmdline.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/string.h>

#include <cstddef>

class Controls;
class TextPanel;

// Identifiers of menu commands and controls.
enum QDLevent_t : unsigned {
    qdl_Quit = wxID_EXIT,          // File "E&xit\tAlt-X"
    qdl_About = wxID_ABOUT,        // Help "&About\tF1"
    qdl_Calculate,                 // File "&Calculate\tAlt-C" and the Calculate button
    qdl_Close,                     // reserved
    qdl_ProgramHelp,               // Help "Using the QDL Calculator\tF2"
    qdl_ProgramUsage,              // Help "&Usage"
    qdl_MessageRadio,              // the message-level radio box
    qdl_Read,                      // both read entries of the File menu
    qdl_Save,                      // File "&Save Report\tAlt-S"
    ID_CALCULATE,                  // the Calculate button
    ID_READ,                       // reserved
    ID_MESSAGE_RADIO,              // reserved
    ID_FINALYEAR,                  // the final-year spin control
    ID_MOUSE_EVENT,                // reserved
};
static_assert(qdl_Quit == 5006 && qdl_About == 5014 && qdl_Calculate == 5015 && ID_MOUSE_EVENT == 5026,
              "command identifiers are fixed");

constexpr size_t viewerSlots = 25; // file IDs 0 to 24

class Communicate : public wxFrame {
public:
    Communicate(const wxString& title, wxString programName, wxString versionString,
                wxCmdLineParser* pCommandParser);
    ~Communicate() override;

    void OnAbout(wxCommandEvent& event);
    void OnProgramHelp(wxCommandEvent& event);
    void OnProgramUsage(wxCommandEvent& event);
    void OnReadFile(wxCommandEvent& event);
    void OnSaveResults(wxCommandEvent& event);
    void OnCalculate(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);

    Controls* pControls;
    TextPanel* pErrorMessagesPanel; // "Problems seen"; a click leads to the input line
    TextPanel* pReportPanel;        // "990 Tax report"
    wxString programVersion;
    wxString programName;
    wxFrame* pReadFileFrame[viewerSlots]; // viewer window of each file ID, null when free
    TextPanel* pReadFileText[viewerSlots]; // the text panel inside that viewer

protected:
    // Writes the report panel to path; on failure tells the user why.
    bool saveReport(const wxString& path);

    wxPanel* pContainer;
    size_t nextFrameToRead;  // slot the next read fills; stays at 24
    bool calculationIsDone;  // a calculation has run: the report can be saved
    wxString ReportFileName;
    wxMenuItem* saveInMenu;
    wxCmdLineParser* pCommandParser;

    wxDECLARE_EVENT_TABLE();
};

#endif
