// Reading a donation list into a viewer: Openfile loads it, ProcessText has
// each line classified and read into the donor table and colours it by how
// it was understood.
#ifndef QUINDLE_GUI_VIEWER_H
#define QUINDLE_GUI_VIEWER_H

#include <wx/frame.h>
#include <wx/object.h>
#include <wx/string.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "readline.h"
#include "textdecoding.h"

class TextPanel;

// Reads the whole file at path into bytes; false with errno set on failure.
bool readWholeFile(const wxString& path, std::string& bytes);

class Openfile : public wxObject {
public:
    explicit Openfile(wxFrame* pParent);

    // Loads, reads and colours the list FileName in pFileContents; the
    // messages about its lines carry fileID.
    void ReadFile(TextPanel* pFileContents, int fileID);

    wxString FileName; // full path of the list, set before ReadFile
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
