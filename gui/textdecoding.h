// Donation lists and the core's narrow text decoded for the windows; none of
// it needs a display.  Exports DonationListText, decodeDonationList and
// textFromCoreBytes.
#ifndef QUINDLE_GUI_TEXTDECODING_H
#define QUINDLE_GUI_TEXTDECODING_H

#include <wx/string.h>

#include <string>
#include <vector>

#include "linesplitter.h"
#include "listreader.h"

// A donation list as read from disk: its bytes, the read error that ended
// the reading if one did, and the text the viewer shows, one display line
// per line of the list.
struct DonationListText {
    std::string bytes;                // the file as read, UTF-16 turned into UTF-8
    int readError = 0;                // errno of the read error after bytes, 0 for none
    std::vector<wxString> shownLines; // decoded: UTF-8 if valid, else Windows-1252
    bool isUtf8 = true;
    ListFormat_t format = ListTabs; // how its records are read
};

// Turns a list in UTF-16 into UTF-8 as the batch reader does (the core's
// TextSource), splits bytes into lines as it does (LineSplitter:
// at line feeds and at carriage returns that no line feed follows, a
// leading UTF-8 byte order mark dropped, a line cut short by a read error
// left out) and decodes them; never fails.  The lines are shown as they
// are in either text format; a workbook's chosen sheet is shown as the
// lines of its rows' cells, row n as line n (sheetShownLines).
DonationListText decodeDonationList(std::string bytes, int readError = 0, ListFormat_t format = ListTabs);

// Text of the core (names and lines from donation lists included) as the
// windows show it: each well-formed UTF-8 sequence as UTF-8, any other byte
// as Windows-1252.
wxString textFromCoreBytes(const char* pText);

#endif
