// The control panel's making and its changes.
//
// Each year box keeps the text it showed when it last took a year, so that
// takeTypedYears tells a year typed since (and not taken yet) from the one
// the box shows.  The final-year box offers 2010 to five years after the
// year it starts with, the first-year box the years of the donor table.  The
// Calculate button has no handler here: its click is a command event and
// goes on up.
#include "controls.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <climits>
#include <ctime>

#include "donortable.h"
#include "formoptions.h"
#include "settings.h"
#include "identifiers.h"
#include "messageradio.h"

namespace {

constexpr int firstSelectableYear = 2010;
constexpr int yearsAheadSelectable = 5;
// The first years the first-year box offers: the years of the donor table.
constexpr int firstSelectableFirstYear = static_cast<int>(firstTableYear);
constexpr int lastSelectableFirstYear = static_cast<int>(firstTableYear) + yearsInTable - 1;
constexpr long firstYearUnknown = -1;

const char* const monthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
static_assert(sizeof monthNames / sizeof monthNames[0] == 12, "a name for every month");
static_assert(formPartChoiceCount == SchedulePartIII + 1, "a choice for every Part");

// Last calendar year in local time: the usual final year of a return.
int lastCalendarYear() {
    time_t now = std::time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    return local.tm_year + 1900 - 1;
}

// Takes the text typed into pBox that it has not taken yet (text: what it
// showed when it last took a year): a whole number, blanks around it
// allowed, becomes year, brought into the box's range, and true; other text
// puts the box back at year.  Nothing typed since: false, nothing changes.
bool takeTyped(wxSpinCtrl* pBox, wxString& text, int& year) {
    wxString typed = pBox->GetTextValue();
    if (typed == text) return false;
    long value = 0;
    bool took = typed.Trim(true).Trim(false).ToLong(&value);
    if (took) year = static_cast<int>(std::clamp<long>(value, pBox->GetMin(), pBox->GetMax()));
    pBox->SetValue(year);
    text = pBox->GetTextValue();
    return took;
}

} // namespace

Controls::Controls(wxWindow* pParent)
    : wxPanel(pParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN), final990yearDisplay(-1),
      firstYearDisplay(-1), pYear(nullptr), pWorksheet(nullptr), pFirstYearUnknown(nullptr), pFirstYear(nullptr),
      pFiscalStart(nullptr), pPart(nullptr), pWholeDollars(nullptr) {
    wxPanel* pControlsPanel = new wxPanel(this, wxID_ANY);
    wxButton* pCalculate = new wxButton(pControlsPanel, ControlCalculate, "Calculate", wxPoint(10, 10));
    wxBoxSizer* pControlsPanelSizer = new wxBoxSizer(wxVERTICAL);

    wxStaticText* pYearTitle = new wxStaticText(pControlsPanel, wxID_ANY, "Final 990 Year");
    pControlsPanelSizer->Add(pYearTitle, 0, wxEXPAND | wxALL, 0);

    long year = settings.finalYear;
    if (year == -1) {
        year = lastCalendarYear();
        settings.finalYear = year;
    }
    // The box holds an int, which a year from the command line need not fit,
    // and its last year must not come before its first.
    final990yearDisplay = static_cast<int>(std::clamp<long>(year, INT_MIN, INT_MAX));
    int lastYear = static_cast<int>(std::clamp<long>(
        std::min<long>(year, INT_MAX - yearsAheadSelectable) + yearsAheadSelectable, firstSelectableYear, INT_MAX));
    pYear = new wxSpinCtrl(pControlsPanel, ControlFinalYear, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                           wxSP_ARROW_KEYS, firstSelectableYear, lastYear,
                           std::clamp(final990yearDisplay, firstSelectableYear, lastYear));
    yearText = pYear->GetTextValue();
    pControlsPanelSizer->Add(pYear, 0, wxEXPAND | wxALL, 0);
    addWorksheetControls(pControlsPanel, pControlsPanelSizer);
    pControlsPanelSizer->Add(pCalculate, 0, wxEXPAND | wxALL, 2);
    // Tab goes down the panel as it shows.
    pCalculate->MoveAfterInTabOrder(pWorksheet);

    MessageRadio* pRadio = new MessageRadio(pControlsPanel);
    pControlsPanelSizer->Add(pRadio, 1, wxEXPAND | wxALL, 2);

    pControlsPanel->SetSizer(pControlsPanelSizer);
    wxBoxSizer* pTopSizer = new wxBoxSizer(wxVERTICAL);
    pTopSizer->Add(pControlsPanel, 1, wxEXPAND, 0);
    SetSizerAndFit(pTopSizer);
    Show();

    Bind(wxEVT_SPINCTRL, &Controls::OnFinalYearChange, this, ControlFinalYear);
}

void Controls::addWorksheetControls(wxPanel* pControlsPanel, wxSizer* pSizer) {
    pSizer->Add(new wxStaticText(pControlsPanel, wxID_ANY, "First 501(c)(3) Year"), 0, wxEXPAND | wxTOP, 6);
    long firstYear = settings.firstYear;
    bool unknown = firstYear == firstYearUnknown;
    pFirstYearUnknown = new wxCheckBox(pControlsPanel, ControlFirstYearUnknown, "Unknown");
    pFirstYearUnknown->SetValue(unknown);
    pSizer->Add(pFirstYearUnknown, 0, wxEXPAND | wxALL, 0);
    // While unknown the box offers the final year; a year from the command
    // line that it cannot show stays in the core until the user changes it.
    firstYearDisplay = static_cast<int>(
        std::clamp<long>(unknown ? final990yearDisplay : firstYear, firstSelectableFirstYear, lastSelectableFirstYear));
    pFirstYear = new wxSpinCtrl(pControlsPanel, ControlFirstYear, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxSP_ARROW_KEYS, firstSelectableFirstYear, lastSelectableFirstYear, firstYearDisplay);
    pFirstYear->Enable(!unknown);
    limitFirstYear(true);
    pSizer->Add(pFirstYear, 0, wxEXPAND | wxALL, 0);

    pSizer->Add(new wxStaticText(pControlsPanel, wxID_ANY, "Tax Year Begins In"), 0, wxEXPAND | wxTOP, 6);
    pFiscalStart = new wxChoice(pControlsPanel, ControlFiscalStart);
    for (const char* month : monthNames) pFiscalStart->Append(month);
    pFiscalStart->SetSelection(settings.fiscalStart - 1);
    pSizer->Add(pFiscalStart, 0, wxEXPAND | wxALL, 0);

    pSizer->Add(new wxStaticText(pControlsPanel, wxID_ANY, "Schedule A Part"), 0, wxEXPAND | wxTOP, 6);
    pPart = new wxChoice(pControlsPanel, ControlPart);
    for (const FormPartChoice& choice : formPartChoices) {
        pPart->Append(choice.label);
        if (choice.parts == settings.parts) pPart->SetSelection(static_cast<int>(pPart->GetCount()) - 1);
    }
    pSizer->Add(pPart, 0, wxEXPAND | wxALL, 0);

    pWholeDollars = new wxCheckBox(pControlsPanel, ControlWholeDollars, "Whole dollars");
    pWholeDollars->SetValue(settings.wholeDollars);
    pSizer->Add(pWholeDollars, 0, wxEXPAND | wxTOP, 6);

    pWorksheet = new wxCheckBox(pControlsPanel, ControlWorksheet, "Schedule A Worksheet");
    pWorksheet->SetValue(settings.worksheet);
    pSizer->Add(pWorksheet, 0, wxEXPAND | wxTOP | wxBOTTOM, 6);

    Bind(wxEVT_CHECKBOX, &Controls::OnWorksheetChange, this, ControlWorksheet);
    Bind(wxEVT_CHECKBOX, &Controls::OnFirstYearUnknown, this, ControlFirstYearUnknown);
    Bind(wxEVT_SPINCTRL, &Controls::OnFirstYearChange, this, ControlFirstYear);
    Bind(wxEVT_CHOICE, &Controls::OnFiscalStartChange, this, ControlFiscalStart);
    Bind(wxEVT_CHOICE, &Controls::OnPartChange, this, ControlPart);
    Bind(wxEVT_CHECKBOX, &Controls::OnWholeDollarsChange, this, ControlWholeDollars);
}

void Controls::OnFinalYearChange(wxSpinEvent& event) {
    final990yearDisplay = event.GetPosition();
    settings.finalYear = final990yearDisplay;
    yearText = pYear->GetTextValue();
    limitFirstYear(false);
}

void Controls::limitFirstYear(bool fromCore) {
    int last = std::clamp(final990yearDisplay, firstSelectableFirstYear, lastSelectableFirstYear);
    pFirstYear->SetRange(firstSelectableFirstYear, last);
    if (firstYearDisplay > last) {
        firstYearDisplay = last;
        if (!fromCore && !pFirstYearUnknown->GetValue()) settings.firstYear = firstYearDisplay;
    }
    pFirstYear->SetValue(firstYearDisplay);
    firstYearText = pFirstYear->GetTextValue();
}

void Controls::OnWorksheetChange(wxCommandEvent& event) { settings.worksheet = event.IsChecked(); }

void Controls::OnFirstYearUnknown(wxCommandEvent& event) {
    bool unknown = event.IsChecked();
    pFirstYear->Enable(!unknown);
    settings.firstYear = unknown ? firstYearUnknown : firstYearDisplay;
}

void Controls::OnFirstYearChange(wxSpinEvent& event) {
    firstYearDisplay = event.GetPosition();
    if (!pFirstYearUnknown->GetValue()) settings.firstYear = firstYearDisplay;
    firstYearText = pFirstYear->GetTextValue();
}

void Controls::OnFiscalStartChange(wxCommandEvent& event) {
    // Amounts are kept by month: lists read already follow at once.
    settingsSetFiscalStart(event.GetSelection() + 1);
}

void Controls::OnPartChange(wxCommandEvent& event) {
    int row = event.GetSelection();
    if (row >= 0 && row < formPartChoiceCount) settings.parts = formPartChoices[row].parts;
}

void Controls::OnWholeDollarsChange(wxCommandEvent& event) { settings.wholeDollars = event.IsChecked(); }

void Controls::takeTypedYears() {
    if (takeTyped(pYear, yearText, final990yearDisplay)) {
        settings.finalYear = final990yearDisplay;
        limitFirstYear(false);
    }
    if (takeTyped(pFirstYear, firstYearText, firstYearDisplay) && !pFirstYearUnknown->GetValue())
        settings.firstYear = firstYearDisplay;
}
