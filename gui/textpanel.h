// The titled text panel that the report, the problems and every viewer are
// shown in, and what they share: the styles of the lines (the marks of a
// viewer's classifications, errors and warnings), the centring of a
// selected line and the report's font.  The text is read-only to the user
// and holds millions of lines as readily as a few.  Exports TextPanel,
// TextStyle_t, textStyleColours, textSelect, textSelectCentred and
// reportFont.
#ifndef QUINDLE_GUI_TEXTPANEL_H
#define QUINDLE_GUI_TEXTPANEL_H

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/panel.h>
#include <wx/stc/stc.h>
#include <wx/string.h>

#include <cstddef>
#include <functional>

// How a line, or a range of text, is shown.
enum TextStyle_t : int {
    StylePlain,   // the panel's own colours
    StyleComment, // green on black
    StyleIgnored, // yellow on black
    StyleBinding, // dark green
    StyleAmount,  // blue
    StyleWarning, // black on yellow
    StyleError,   // black on red
    StyleCount,   // number of styles, not a style
};

// The colours of a style; a colour not set is the panel's own.
struct TextStyleColours {
    bool setText;
    wxColour text;
    bool setBackground;
    wxColour background;
};
const TextStyleColours& textStyleColours(TextStyle_t style);

// A title over a read-only text of lines.
class TextPanel : public wxPanel {
public:
    // An empty panel captioned title, in the system's font for texts.
    TextPanel(wxWindow* pParent, const wxString& title);

    // Shows the text in font from now on, every style included.
    void setFont(const wxFont& font);

    // Appends newLine in style and a line break; returns the 0-based row of
    // the line.
    int AddLine(const wxString& newLine, TextStyle_t style = StylePlain);

    // Appends bytes of UTF-8 as they are, line breaks included, in the plain
    // style (a viewer's list, which it styles itself with styleRange).
    void appendUtf8(const char* pBytes, size_t length);
    // Shows the text from start to end (positions in bytes) in style.
    void styleRange(long start, long end, TextStyle_t style);

    // Rows of text: the lines added, and the empty row after the last.
    long rows() const { return pText->GetLineCount(); }
    // Removes the rows from row on, keeping the line break before them: the
    // panel as it was when it had row + 1 rows.
    void truncateRows(long row);
    // Empties the panel.
    void clear();

    // Rows that lead somewhere (the problems panel): from now on a click on
    // a row's text selects the row and calls follow with it, as Enter
    // (either key) does for the caret's row; Up and Down select the row
    // above or below the caret; the caret's row stays marked while another
    // window has the focus.
    void followRows(std::function<void(long row)> follow);

    // The handlers that followRows binds to the text.
    void OnMouseEvent(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    wxStyledTextCtrl* pText; // read-only, unwrapped

private:
    long caretRow() const;
    // Selects the text of row, kept within the rows that hold text.
    void selectRow(long row);
    // Runs change with the text open to changes.
    template <class Change> void edit(Change change);

    std::function<void(long row)> followRow;
};

// Selects from..to in pText (from the anchor to the caret), without
// selecting anything on the way.
void textSelect(wxStyledTextCtrl* pText, long from, long to);

// Selects from..to in pText and scrolls so that the line of from sits in the
// middle of the rows shown, as far as the text goes above and below it.
void textSelectCentred(wxStyledTextCtrl* pText, long from, long to);

// The font of the report, on the screen and on paper: the system's
// fixed-width font, since the report lines up its columns with blanks.
wxFont reportFont();

#endif
