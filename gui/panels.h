// The control panel of the main window (final year, the worksheet's
// settings, Calculate, message level) and TextPanel, the titled text control used for the report panel,
// the problems panel and every file viewer.
#ifndef QUINDLE_GUI_PANELS_H
#define QUINDLE_GUI_PANELS_H

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/string.h>
#include <wx/textctrl.h>

#include <functional>

class Controls : public wxPanel {
public:
    // The controls, each set as the core has it; the Calculate button's
    // event goes on to the window around the panel.
    explicit Controls(wxWindow* pParent);

    void OnFinalYearChange(wxSpinEvent& event);
    void OnWorksheetChange(wxCommandEvent& event);
    void OnFirstYearUnknown(wxCommandEvent& event);
    void OnFirstYearChange(wxSpinEvent& event);
    void OnFiscalStartChange(wxCommandEvent& event);

    // Takes a year typed into a year box that the box has not taken yet (a
    // menu shortcut leaves the focus in the box): a whole number, blanks
    // around it allowed, brought into the box's range; any other text puts
    // the box back at its year.  The core's final year, and its first year
    // unless that is unknown, follow.  Nothing typed since a box last took a
    // year changes nothing.
    void takeTypedYears();

    int final990yearDisplay; // the year the spin control shows, as the core has it
    int firstYearDisplay;    // the year the first-year box shows, known or not

private:
    // Adds the controls of the worksheet's settings to the panel, each set
    // as the core has it.
    void addWorksheetControls(wxPanel* pControlsPanel, wxSizer* pSizer);

    wxSpinCtrl* pYear;
    wxString yearText; // what the year box showed when it last took a year
    wxCheckBox* pWorksheet;
    wxCheckBox* pFirstYearUnknown;
    wxSpinCtrl* pFirstYear; // enabled while the first year is known
    wxString firstYearText; // what the first-year box showed when it last took a year
    wxChoice* pFiscalStart; // January to December
};

// A title over a read-only text control of lines.
class TextPanel : public wxPanel {
public:
    TextPanel(wxWindow* pParent, const wxString& title);

    // Appends newLine and a line break; returns the 0-based row of the line.
    int AddLine(const wxString& newLine);

    // The same with the line (not its line break) in style.
    int AddLine(const wxString& newLine, const wxTextAttr& style);

    // Rows that lead somewhere (the problems panel): from now on a click on
    // a row's text, or Enter (either key) on the caret's row, calls follow
    // with the row; Up and Down select the row above or below the caret.
    void followRows(std::function<void(long row)> follow);

    void OnMouseEvent(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    wxTextCtrl* pText;

private:
    long caretRow() const;
    // Selects the text of row, kept within the rows that hold text.
    void selectRow(long row);

    std::function<void(long row)> followRow;
};

// Selects from..to in pText and scrolls so that the line of from sits in the
// middle of the rows shown, as far as the text goes above and below it.
void textSelectCentred(wxTextCtrl* pText, long from, long to);

// The font of the report, on the screen and on paper: the system's
// fixed-width font, since the report lines up its columns with blanks.
wxFont reportFont();

// How an error and a warning are marked, in the viewers and in the problems
// panel: black on red, and black on yellow.
wxTextAttr errorStyle();
wxTextAttr warningStyle();

#endif
