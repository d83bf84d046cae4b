// Reading a donation list into a viewer: Openfile loads it, ProcessText has
// each line classified and read into the donor table and colours it by how
// it was understood.
#ifndef QUINDLE_GUI_VIEWER_H
#define QUINDLE_GUI_VIEWER_H

#include <wx/frame.h>
#include <wx/object.h>
#include <wx/string.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "listreader.h"
#include "textdecoding.h"

class TextPanel;

// Reads the rest of the open file pFile into bytes, as the batch reader
// reads: 0, or the errno of the read error that ended the reading (the bytes
// before it are kept).
int readWholeFile(FILE* pFile, std::string& bytes);

class Openfile : public wxObject {
public:
    explicit Openfile(wxFrame* pParent);

    // Loads, reads and colours the list FileName in pFileContents; the
    // messages about its lines carry fileID.  False when the list is one
    // already read in this run: it is refused with an arguments error,
    // nothing is loaded, and the caller drops the viewer.
    bool ReadFile(TextPanel* pFileContents, int fileID);

    wxString FileName; // full path of the list, set before ReadFile
    wxFrame* pWXframe;
    bool ForWriting;
};

class ProcessText {
public:
    ProcessText();

    // Shows the lines of list in pText, each record read as the batch reader
    // reads it (its first 510 characters classified, a record holding a NUL
    // byte refused, its columns chosen) and its lines coloured by the
    // result; a read error that ended the list is reported after the
    // records' messages.
    void processLines(wxTextCtrl* pText, const DonationListText& list);

    int readErrorCount;
    int readWarningCount;
};

#endif
