// The control panel and TextPanel.
//
// Controls: "Final 990 Year" with its spin control; the worksheet's
// settings (the check box that adds the worksheet to the report, the first
// year as a 501(c)(3) organisation with its "Unknown" state, the month in
// which the tax year begins); the Calculate button and the message-level
// selector.  A change of any control reaches the core at once.  TextPanel:
// a title over a read-only rich text control; AddLine appends a line and
// tells its row, and a panel whose rows lead somewhere (the problems panel)
// hands the row clicked, or chosen with the keys, to the function it was
// given.
#include "panels.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include <algorithm>
#include <climits>
#include <ctime>
#include <utility>

#include "form990data.h"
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
      pFiscalStart(nullptr) {
    wxPanel* pControlsPanel = new wxPanel(this, wxID_ANY);
    wxButton* pCalculate = new wxButton(pControlsPanel, ControlCalculate, "Calculate", wxPoint(10, 10));
    wxBoxSizer* pControlsPanelSizer = new wxBoxSizer(wxVERTICAL);

    wxStaticText* pYearTitle = new wxStaticText(pControlsPanel, wxID_ANY, "Final 990 Year");
    pControlsPanelSizer->Add(pYearTitle, 0, wxEXPAND | wxALL, 0);

    long year = form990getFinalYear();
    if (year == -1) {
        year = lastCalendarYear();
        form990setFinalYear(year);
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
    long firstYear = form990getFirstYear();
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
    firstYearText = pFirstYear->GetTextValue();
    pSizer->Add(pFirstYear, 0, wxEXPAND | wxALL, 0);

    pSizer->Add(new wxStaticText(pControlsPanel, wxID_ANY, "Tax Year Begins In"), 0, wxEXPAND | wxTOP, 6);
    pFiscalStart = new wxChoice(pControlsPanel, ControlFiscalStart);
    for (const char* month : monthNames) pFiscalStart->Append(month);
    pFiscalStart->SetSelection(form990getFiscalStart() - 1);
    pSizer->Add(pFiscalStart, 0, wxEXPAND | wxALL, 0);

    pWorksheet = new wxCheckBox(pControlsPanel, ControlWorksheet, "Schedule A Worksheet");
    pWorksheet->SetValue(form990getWorksheet());
    pSizer->Add(pWorksheet, 0, wxEXPAND | wxTOP | wxBOTTOM, 6);

    Bind(wxEVT_CHECKBOX, &Controls::OnWorksheetChange, this, ControlWorksheet);
    Bind(wxEVT_CHECKBOX, &Controls::OnFirstYearUnknown, this, ControlFirstYearUnknown);
    Bind(wxEVT_SPINCTRL, &Controls::OnFirstYearChange, this, ControlFirstYear);
    Bind(wxEVT_CHOICE, &Controls::OnFiscalStartChange, this, ControlFiscalStart);
}

void Controls::OnFinalYearChange(wxSpinEvent& event) {
    final990yearDisplay = event.GetPosition();
    form990setFinalYear(final990yearDisplay);
    yearText = pYear->GetTextValue();
}

void Controls::OnWorksheetChange(wxCommandEvent& event) { form990setWorksheet(event.IsChecked()); }

void Controls::OnFirstYearUnknown(wxCommandEvent& event) {
    bool unknown = event.IsChecked();
    pFirstYear->Enable(!unknown);
    form990setFirstYear(unknown ? firstYearUnknown : firstYearDisplay);
}

void Controls::OnFirstYearChange(wxSpinEvent& event) {
    firstYearDisplay = event.GetPosition();
    if (!pFirstYearUnknown->GetValue()) form990setFirstYear(firstYearDisplay);
    firstYearText = pFirstYear->GetTextValue();
}

void Controls::OnFiscalStartChange(wxCommandEvent& event) {
    // Amounts are kept by month: lists read already follow at once.
    form990setFiscalStart(event.GetSelection() + 1);
}

void Controls::takeTypedYears() {
    if (takeTyped(pYear, yearText, final990yearDisplay)) form990setFinalYear(final990yearDisplay);
    if (takeTyped(pFirstYear, firstYearText, firstYearDisplay) && !pFirstYearUnknown->GetValue())
        form990setFirstYear(firstYearDisplay);
}

TextPanel::TextPanel(wxWindow* pParent, const wxString& title)
    : wxPanel(pParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN), pText(nullptr) {
    wxBoxSizer* pVbox = new wxBoxSizer(wxVERTICAL);
    pText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxTE_RICH | wxTE_DONTWRAP);
    pText->SetEditable(false);
    wxStaticText* pStaticTitle = new wxStaticText(this, wxID_ANY, title);
    pVbox->Add(pStaticTitle, 0, wxTOP, 0);
    pVbox->Add(pText, 1, wxEXPAND | wxTOP | wxBOTTOM, 0);
    SetSizer(pVbox);
}

int TextPanel::AddLine(const wxString& newLine) {
    pText->AppendText(newLine + "\n");
    return pText->GetNumberOfLines() - 2;
}

int TextPanel::AddLine(const wxString& newLine, const wxTextAttr& style) {
    pText->SetDefaultStyle(style);
    pText->AppendText(newLine);
    pText->SetDefaultStyle(wxTextAttr());
    return AddLine(wxEmptyString);
}

void TextPanel::followRows(std::function<void(long row)> follow) {
    followRow = std::move(follow);
    pText->Bind(wxEVT_LEFT_UP, &TextPanel::OnMouseEvent, this);
    pText->Bind(wxEVT_KEY_DOWN, &TextPanel::OnKeyDown, this);
}

void TextPanel::OnMouseEvent(wxMouseEvent& event) {
    event.Skip();
    long column = 0;
    long row = 0;
    wxTextCtrlHitTestResult where = pText->HitTest(event.GetPosition(), &column, &row);
    if (where == wxTE_HT_BEYOND || where == wxTE_HT_UNKNOWN) return;
    // Some toolkits answer "on the text" with the row's end for a point to
    // the right of its text; that is beyond the text all the same.
    if (column >= pText->GetLineLength(row)) return;
    followRow(row);
}

void TextPanel::OnKeyDown(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_UP:
    case WXK_NUMPAD_UP: selectRow(caretRow() - 1); break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: selectRow(caretRow() + 1); break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: followRow(caretRow()); break;
    default: event.Skip(); break;
    }
}

long TextPanel::caretRow() const {
    long from = 0, to = 0;
    pText->GetSelection(&from, &to);
    long column = 0, row = 0;
    return pText->PositionToXY(from, &column, &row) ? row : 0;
}

void TextPanel::selectRow(long row) {
    // The text ends with a line break: the row after it is empty.
    long lastRow = pText->GetNumberOfLines() - 2;
    if (lastRow < 0) return;
    row = std::clamp(row, 0L, lastRow);
    long start = pText->XYToPosition(0, row);
    pText->ShowPosition(start);
    pText->SetSelection(start, start + pText->GetLineLength(row));
}

void textSelectCentred(wxTextCtrl* pText, long from, long to) {
    // The selection first: it would scroll to its own end.
    pText->SetInsertionPoint(from);
    pText->SetSelection(from, to);
#ifdef __WXGTK__
    // The toolkit only scrolls as little as it can; the text view itself
    // can put a mark in the middle, and waits for the layout if it must.
    GtkTextView* pView = GTK_TEXT_VIEW(pText->GetConnectWidget());
    GtkTextBuffer* pBuffer = gtk_text_view_get_buffer(pView);
    GtkTextIter at;
    gtk_text_buffer_get_iter_at_offset(pBuffer, &at, static_cast<gint>(from));
    const char* mark = "quindle-centre";
    GtkTextMark* pMark = gtk_text_buffer_get_mark(pBuffer, mark);
    if (pMark == nullptr)
        pMark = gtk_text_buffer_create_mark(pBuffer, mark, &at, TRUE);
    else
        gtk_text_buffer_move_mark(pBuffer, pMark, &at);
    gtk_text_view_scroll_to_mark(pView, pMark, 0.0, TRUE, 0.0, 0.5);
#else
    pText->ShowPosition(from);
#endif
}

wxFont reportFont() {
    // The system's monospace face (the fixed-font setting of some toolkits
    // names a proportional one), at the size of the other texts.
    int size = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize();
    return wxFont(wxFontInfo(size).Family(wxFONTFAMILY_TELETYPE));
}

wxTextAttr errorStyle() { return wxTextAttr(wxColour(0, 0, 0), wxColour(255, 0, 0)); }

wxTextAttr warningStyle() { return wxTextAttr(wxColour(0, 0, 0), wxColour(255, 255, 0)); }
