// The titled text panel that the report, the problems and every viewer are
// shown in, and what they share: the centring of a selected line, the
// report's font and the marks of errors and warnings.  Exports TextPanel,
// textSelectCentred, reportFont, errorStyle and warningStyle.
#ifndef QUINDLE_GUI_TEXTPANEL_H
#define QUINDLE_GUI_TEXTPANEL_H

#include <wx/font.h>
#include <wx/panel.h>
#include <wx/string.h>
#include <wx/textctrl.h>

#include <functional>

// A title over a read-only text control of lines.
class TextPanel : public wxPanel {
public:
    // An empty panel captioned title.
    TextPanel(wxWindow* pParent, const wxString& title);

    // Appends newLine and a line break; returns the 0-based row of the line.
    int AddLine(const wxString& newLine);

    // The same with the line (not its line break) in style.
    int AddLine(const wxString& newLine, const wxTextAttr& style);

    // Rows that lead somewhere (the problems panel): from now on a click on
    // a row's text, or Enter (either key) on the caret's row, calls follow
    // with the row; Up and Down select the row above or below the caret.
    void followRows(std::function<void(long row)> follow);

    // The handlers that followRows binds to the text control.
    void OnMouseEvent(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    wxTextCtrl* pText; // read-only, multi-line, styled, unwrapped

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
