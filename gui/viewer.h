// A viewer: the window that shows one donation list as its file holds it,
// every line coloured by how the batch reader understood it, with line
// numbers in a margin, over a status line that tells the line of the caret.
// Its Search menu finds text (Find, Find Next, Find Previous) and goes to a
// line.  Reading a list into a viewer reads it into the donor table as
// well; a long reading shows its progress and can be cancelled, which takes
// back everything it did.
//
// Exports Viewer, ReadOutcome_t, ListBytes, listBytesInMemory and
// viewerReadLines, the reading and colouring of a list that a viewer's
// reading comes down to.
#ifndef QUINDLE_GUI_VIEWER_H
#define QUINDLE_GUI_VIEWER_H

#include <wx/fdrepdlg.h>
#include <wx/frame.h>
#include <wx/stc/stc.h>
#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "bytesource.h"
#include "listreader.h"

class ReadProgress;
class TextPanel;

// The bytes of a list, from its start, as often as a reading asks for them.
using ListBytes = std::function<std::unique_ptr<ByteSource>()>;

// The bytes at *pBytes, then a read error with errno readError unless it is
// 0: a list in memory.  *pBytes must outlive every source made.
ListBytes listBytesInMemory(const std::string* pBytes, int readError = 0);

// Shows the list that bytes give (size bytes long, for the share read) in
// pPanel, one row per line, each record read into the donor table as the
// batch reader reads it (its first 510 characters classified, a record
// holding a NUL byte refused, its columns chosen) and its lines coloured by
// the result; a read error that ended the list is reported after the
// records' messages.  Messages name the input file set in the channel and
// give the position of the record's first line in the panel's text.  When
// pProgress is given it is told how far the reading has come; false, with
// the reading stopped where it was, when it says to stop.  *pReadError,
// when given, takes the errno of the read error that ended the list, or 0.
bool viewerReadLines(TextPanel* pPanel, const ListBytes& bytes, size_t size, ListFormat_t format,
                     ReadProgress* pProgress = nullptr, int* pReadError = nullptr);

// How a reading into a viewer ended.
enum ReadOutcome_t : unsigned {
    ReadDone,      // read
    ReadRefused,   // a list already read in this run: nothing read
    ReadCancelled, // the user cancelled: nothing of it kept
    ReadFailed,    // the list could not be opened: nothing read
};

// A viewer window.  When it is destroyed it empties the slot that holds
// it, so that no one reaches a destroyed viewer.
class Viewer : public wxFrame {
public:
    // Hidden and empty, titled "Read File Frame" until it reads a list.
    Viewer();
    ~Viewer() override;

    // Loads, reads and colours the list at path and takes its name as title;
    // the messages about its lines carry fileID.  A list already read in
    // this run is refused with an arguments error and nothing is loaded.  A
    // list that cannot be opened (missing, unreadable, a folder) is named in
    // an error with the system's reason, which *pReason takes when given
    // (ReadFailed).  A reading the user cancels leaves the donor table, the
    // message counts and log and the main window's panels as they were
    // before it, and says so in the report.
    ReadOutcome_t readList(const wxString& path, int fileID, wxString* pReason = nullptr);

    // Comes forward with line lineNumber, which starts at position, selected
    // in the middle of the rows shown; false when the line or its position
    // is unknown (-1).
    bool showLine(long lineNumber, long position);

    // Takes pSlot as the slot that holds the viewer (nullptr: none); the
    // viewer empties it when destroyed, if it still holds the viewer.
    void holdIn(Viewer** pSlot) { pHolder = pSlot; }

    // The text of the list as shown.
    wxStyledTextCtrl* listText() const;

    // The Search menu's commands.
    void OnFind(wxCommandEvent& event);
    void OnFindAgain(wxCommandEvent& event);
    void OnGoToLine(wxCommandEvent& event);
    // The find dialog's requests: find, find again, close.
    void OnFindDialog(wxFindDialogEvent& event);

private:
    // Looks for the text of the find dialog from the selection on, down or
    // up as its flags say, round the ends of the list; selects what it
    // finds, or says in the status line that there is none.
    void findNext(bool down);
    // Selects line (from 1) in the middle of the rows shown.
    void selectLine(long line);

    TextPanel* pContents;
    Viewer** pHolder = nullptr;
    wxFindReplaceData findData{wxFR_DOWN};
    wxFindReplaceDialog* pFindDialog = nullptr;
};

#endif
