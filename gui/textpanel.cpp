// The text panel's rows and the marks it shares.
//
// A row is a line of the control's text, counted from 0; every line added
// ends with a line break, so the row after the last holds nothing.  What a
// row leads to is not known here: followRows's function is handed the row
// (the main window looks its message up in the channel's error log).
#include "textpanel.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include <algorithm>
#include <utility>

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
