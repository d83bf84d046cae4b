// Donation lists and the core's narrow text decoded for the windows.
#ifndef QUINDLE_GUI_TEXTDECODING_H
#define QUINDLE_GUI_TEXTDECODING_H

#include <wx/string.h>

#include <string>
#include <vector>

// A donation list as read from disk: the original bytes of every line (line
// feed removed, a carriage return before it kept, a leading UTF-8 byte order
// mark dropped) and the text the viewer shows, one display line per line.
struct DonationListText {
    std::vector<std::string> lines;   // bytes as the classifier gets them
    std::vector<wxString> shownLines; // decoded: UTF-8 if valid, else Windows-1252
    bool isUtf8 = true;
};

// Splits and decodes bytes; never fails.
DonationListText decodeDonationList(const std::string& bytes);

// Text of the core (names and lines from donation lists included) as the
// windows show it: each well-formed UTF-8 sequence as UTF-8, any other byte
// as Windows-1252.
wxString textFromCoreBytes(const char* pText);

#endif
