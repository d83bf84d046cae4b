// Reading a donation list into a viewer: Openfile asks for the file and
// loads it, ProcessText has each line classified and read into the donor
// table and colours it by how it was understood.
#ifndef QUINDLE_FILEIO_H
#define QUINDLE_FILEIO_H

#include <wx/frame.h>
#include <wx/object.h>
#include <wx/string.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "readline.h"

class TextPanel;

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

// Reads the whole file at path into bytes; false with errno set on failure.
bool readWholeFile(const wxString& path, std::string& bytes);

class Openfile : public wxObject {
public:
    explicit Openfile(wxFrame* pParent);

    // Asks for a file and loads, reads and colours it in pFileContents, whose
    // messages carry fileID.  FileName holds the chosen path afterwards.
    void ReadFile(TextPanel* pFileContents, int fileID);

    wxString FileName;
    wxFrame* pWXframe;
    bool ForWriting;
};

class ProcessText {
public:
    ProcessText();

    // Shows the lines of list in pText, each line's original bytes classified
    // (at most 255 of them) and the line coloured by the result.
    void processLines(wxTextCtrl* pText, const DonationListText& list);

    int readErrorCount;
    int readWarningCount;
};

#endif
