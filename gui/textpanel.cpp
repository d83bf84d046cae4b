// The text panel's rows and styles.
//
// The text is a styled text control (Scintilla), which lays out only the
// lines on the screen, so a list of a million lines costs its bytes and a
// style byte each, not a layout of every line.  Positions are byte offsets
// of the UTF-8 text.  A row is a line of the text, counted from 0; every
// line added ends with a line break, so the row after the last holds
// nothing.  The text is read-only and is opened only while the program
// appends to it; it keeps no undo history.  What a row leads to is not
// known here: followRows's function is handed the row (the main window
// looks its message up in the channel's error log).
#include "textpanel.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <utility>

namespace {

// Every text colour is at least 4.5 times as bright as its background, or
// the background as it, on a white panel.
const TextStyleColours styleColours[] = {
    {false, wxColour(), false, wxColour()},                     // StylePlain
    {true, wxColour(0, 255, 0), true, wxColour(0, 0, 0)},       // StyleComment
    {true, wxColour(255, 255, 0), true, wxColour(0, 0, 0)},     // StyleIgnored
    {true, wxColour(0, 128, 0), false, wxColour()},             // StyleBinding: dark green, 5.1:1 on white
    {true, wxColour(0, 0, 255), false, wxColour()},             // StyleAmount
    {true, wxColour(0, 0, 0), true, wxColour(255, 255, 0)},     // StyleWarning
    {true, wxColour(0, 0, 0), true, wxColour(255, 0, 0)},       // StyleError
};
static_assert(sizeof styleColours / sizeof styleColours[0] == StyleCount, "a row for every style");

// Gives every style font and the panel's colours, then each its own.
void applyStyles(wxStyledTextCtrl* pText, const wxFont& font) {
    pText->StyleSetFont(wxSTC_STYLE_DEFAULT, font);
    pText->StyleSetForeground(wxSTC_STYLE_DEFAULT, wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    pText->StyleSetBackground(wxSTC_STYLE_DEFAULT, wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    pText->StyleClearAll();
    for (int style = 0; style < StyleCount; ++style) {
        const TextStyleColours& colours = styleColours[style];
        if (colours.setText) pText->StyleSetForeground(style, colours.text);
        if (colours.setBackground) pText->StyleSetBackground(style, colours.background);
    }
}

} // namespace

const TextStyleColours& textStyleColours(TextStyle_t style) {
    return styleColours[style >= 0 && style < StyleCount ? style : StylePlain];
}

TextPanel::TextPanel(wxWindow* pParent, const wxString& title)
    : wxPanel(pParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN), pText(nullptr) {
    wxBoxSizer* pVbox = new wxBoxSizer(wxVERTICAL);
    pText = new wxStyledTextCtrl(this, wxID_ANY);
    pText->SetUndoCollection(false);
    pText->SetModEventMask(0); // no event per change: a list is appended in large pieces
    pText->SetWrapMode(wxSTC_WRAP_NONE);
    pText->SetMarginWidth(1, 0); // no symbol margin
    pText->SetScrollWidth(1);    // the scroll bar follows the widest line seen
    pText->SetScrollWidthTracking(true);
    pText->UsePopUp(wxSTC_POPUP_TEXT);
    pText->SetCaretLineVisible(false);
    setFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    pText->SetReadOnly(true);
    wxStaticText* pStaticTitle = new wxStaticText(this, wxID_ANY, title);
    pVbox->Add(pStaticTitle, 0, wxTOP, 0);
    pVbox->Add(pText, 1, wxEXPAND | wxTOP | wxBOTTOM, 0);
    SetSizer(pVbox);
}

void TextPanel::setFont(const wxFont& font) {
    pText->SetFont(font);
    applyStyles(pText, font);
}

template <class Change> void TextPanel::edit(Change change) {
    bool readOnly = pText->GetReadOnly();
    pText->SetReadOnly(false);
    change();
    pText->SetReadOnly(readOnly);
}

int TextPanel::AddLine(const wxString& newLine, TextStyle_t style) {
    const wxScopedCharBuffer bytes = newLine.utf8_str();
    edit([&] {
        long start = pText->GetLength();
        pText->AppendTextRaw(bytes.data(), static_cast<int>(bytes.length()));
        if (style != StylePlain) {
            pText->StartStyling(static_cast<int>(start));
            pText->SetStyling(static_cast<int>(bytes.length()), style);
        }
        pText->AppendTextRaw("\n", 1);
    });
    return pText->GetLineCount() - 2;
}

void TextPanel::appendUtf8(const char* pBytes, size_t length) {
    edit([&] { pText->AppendTextRaw(pBytes, static_cast<int>(length)); });
}

void TextPanel::styleRange(long start, long end, TextStyle_t style) {
    if (end <= start) return;
    pText->StartStyling(static_cast<int>(start));
    pText->SetStyling(static_cast<int>(end - start), style);
}

void TextPanel::truncateRows(long row) {
    long from = pText->PositionFromLine(static_cast<int>(row));
    if (from < 0 || from >= pText->GetLength()) return;
    edit([&] { pText->DeleteRange(static_cast<int>(from), static_cast<int>(pText->GetLength() - from)); });
}

void TextPanel::clear() {
    edit([&] { pText->ClearAll(); });
}

void TextPanel::followRows(std::function<void(long row)> follow) {
    followRow = std::move(follow);
    // The row chosen stays marked while a viewer has the focus.
    pText->SetCaretLineVisible(true);
    pText->SetCaretLineVisibleAlways(true);
    pText->SetCaretLineBackground(wxColour(200, 215, 255));
    pText->Bind(wxEVT_LEFT_UP, &TextPanel::OnMouseEvent, this);
    pText->Bind(wxEVT_KEY_DOWN, &TextPanel::OnKeyDown, this);
}

void TextPanel::OnMouseEvent(wxMouseEvent& event) {
    event.Skip();
    // Only a point on a character of a row's text leads anywhere.
    int position = pText->PositionFromPointClose(event.GetPosition().x, event.GetPosition().y);
    if (position < 0) return;
    int row = pText->LineFromPosition(position);
    if (position >= pText->GetLineEndPosition(row)) return;
    selectRow(row);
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

long TextPanel::caretRow() const { return pText->LineFromPosition(pText->GetSelectionStart()); }

void TextPanel::selectRow(long row) {
    // The text ends with a line break: the row after it is empty.
    long lastRow = pText->GetLineCount() - 2;
    if (lastRow < 0) return;
    row = std::clamp(row, 0L, lastRow);
    textSelect(pText, pText->PositionFromLine(static_cast<int>(row)), pText->GetLineEndPosition(static_cast<int>(row)));
    pText->EnsureCaretVisible();
}

void textSelect(wxStyledTextCtrl* pText, long from, long to) {
    // The control offers every selection to other programs as the X
    // selection: the caret goes to from first, so that no selection
    // between the old caret and from is ever made (and copied).
    pText->SetEmptySelection(static_cast<int>(from));
    pText->SetCurrentPos(static_cast<int>(to));
}

void textSelectCentred(wxStyledTextCtrl* pText, long from, long to) {
    textSelect(pText, from, to);
    int line = pText->LineFromPosition(static_cast<int>(from));
    int shown = std::max(pText->LinesOnScreen(), 1);
    pText->SetFirstVisibleLine(std::max(line - shown / 2, 0));
}

wxFont reportFont() {
    // The system's monospace face (the fixed-font setting of some toolkits
    // names a proportional one), at the size of the other texts.
    int size = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize();
    return wxFont(wxFontInfo(size).Family(wxFONTFAMILY_TELETYPE));
}
