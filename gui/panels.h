// The control panel of the main window (final year, Calculate, message
// level) and TextPanel, the titled text control used for the report panel,
// the problems panel and every file viewer.
#ifndef QUINDLE_GUI_PANELS_H
#define QUINDLE_GUI_PANELS_H

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/spinctrl.h>
#include <wx/string.h>
#include <wx/textctrl.h>

class MessageRadio;

class Controls : public wxPanel {
public:
    Controls(wxPanel* pPanel, wxFrame* pFrame);

    void OnCalculate(wxCommandEvent& event);
    void OnFinalYearChange(wxSpinEvent& event);

    // Takes a year typed into the year box that the box has not taken yet (a
    // menu shortcut leaves the focus in the box): a whole number, blanks
    // around it allowed, brought into the box's range; any other text puts
    // the box back at its year.  The core's final year follows.  Nothing
    // typed since the box last took a year changes nothing.
    void takeTypedYear();

    MessageRadio* pRadio;
    wxButton* pRead; // no Read button is made: reading is a menu command
    wxPanel* pParent;
    int final990yearDisplay; // the year the spin control shows, as the core has it

private:
    wxButton* pCalculate;
    wxFrame* pCommunicator;
    wxSpinCtrl* pYear;
    wxString yearText; // what the year box showed when it last took a year
};

class TextPanel : public wxPanel {
public:
    TextPanel(wxWindow* pParent, wxString title, bool isEditable, bool handleClicks);
    ~TextPanel() override;

    // Appends newLine and a line break; returns the 0-based row of the line.
    int AddLine(const wxString& newLine);

    // Problems panel: a click on a logged message shows its input line.
    void OnMouseEvent(wxMouseEvent& event);

    wxTextCtrl* pText;
};

#endif
