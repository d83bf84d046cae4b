// A viewer: the window that shows one donation list as its file holds it,
// every line coloured by how the batch reader understood it, over a status
// line that tells the line of the caret.  Reading a list into a viewer reads
// it into the donor table as well.
//
// Exports Viewer; viewerReadLines, the reading and colouring of a list
// already in memory that a viewer's reading ends in; and readWholeFile.
#ifndef QUINDLE_GUI_VIEWER_H
#define QUINDLE_GUI_VIEWER_H

#include <wx/frame.h>
#include <wx/string.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <string>

#include "textdecoding.h"

class TextPanel;

// Reads the rest of the open file pFile into bytes, as the batch reader
// reads: 0, or the errno of the read error that ended the reading (the bytes
// before it are kept).
int readWholeFile(FILE* pFile, std::string& bytes);

// Shows the lines of list in pText, each record read into the donor table as
// the batch reader reads it (its first 510 characters classified, a record
// holding a NUL byte refused, its columns chosen) and its lines coloured by
// the result; a read error that ended the list is reported after the
// records' messages.  Messages name the input file set in the channel.
void viewerReadLines(wxTextCtrl* pText, const DonationListText& list);

// A viewer window.  When it is destroyed it empties the slot that holds
// it, so that no one reaches a destroyed viewer.
class Viewer : public wxFrame {
public:
    // Hidden and empty, titled "Read File Frame" until it reads a list.
    Viewer();
    ~Viewer() override;

    // Loads, reads and colours the list at path and takes its name as title;
    // the messages about its lines carry fileID.  False when the list is one
    // already read in this run: it is refused with an arguments error and
    // nothing is loaded.  A list that cannot be opened is named in an error
    // and leaves the viewer empty.
    bool readList(const wxString& path, int fileID);

    // Comes forward with line lineNumber, which starts at position, selected
    // in the middle of the rows shown; false when the line or its position
    // is unknown (-1).
    bool showLine(long lineNumber, long position);

    // Takes pSlot as the slot that holds the viewer (nullptr: none); the
    // viewer empties it when destroyed, if it still holds the viewer.
    void holdIn(Viewer** pSlot) { pHolder = pSlot; }

    // The text of the list as shown.
    wxTextCtrl* listText() const;

private:
    TextPanel* pContents;
    Viewer** pHolder = nullptr;
};

#endif
