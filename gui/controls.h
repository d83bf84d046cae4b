// The control panel of the main window, top to bottom: "Final 990 Year"
// with its spin control; the worksheet's settings (the first year as a
// 501(c)(3) organisation with its "Unknown" state, the month in which the
// tax year begins, the Part of Schedule A the organisation files, the check
// box "Whole dollars" and the check box that adds the worksheet to the
// report);
// the Calculate button and the message-level selector.  A change of any
// control reaches the core at once; the Calculate button's click goes up to
// the window around the panel.  Exports Controls.
#ifndef QUINDLE_GUI_CONTROLS_H
#define QUINDLE_GUI_CONTROLS_H

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/string.h>

// The control panel.
class Controls : public wxPanel {
public:
    // The controls, each set as the core has it (a final year the core does
    // not have yet becomes the last calendar year).
    explicit Controls(wxWindow* pParent);

    // A control changed: the core takes its setting.
    void OnFinalYearChange(wxSpinEvent& event);
    void OnWorksheetChange(wxCommandEvent& event);
    void OnFirstYearUnknown(wxCommandEvent& event);
    void OnFirstYearChange(wxSpinEvent& event);
    void OnFiscalStartChange(wxCommandEvent& event);
    void OnPartChange(wxCommandEvent& event);
    void OnWholeDollarsChange(wxCommandEvent& event);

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
    // Keeps the first-year box from offering a year after the final year: a
    // first year shown after it comes down to it, and the core follows
    // unless the first year is unknown (or unless fromCore: the core keeps
    // a first year of the command line, which each calculation refuses).
    void limitFirstYear(bool fromCore);

    wxSpinCtrl* pYear;
    wxString yearText; // what the year box showed when it last took a year
    wxCheckBox* pWorksheet;
    wxCheckBox* pFirstYearUnknown;
    wxSpinCtrl* pFirstYear; // enabled while the first year is known
    wxString firstYearText; // what the first-year box showed when it last took a year
    wxChoice* pFiscalStart; // January to December
    wxChoice* pPart;        // Part II, Part III or both (partChoices)
    wxCheckBox* pWholeDollars;
};

#endif
