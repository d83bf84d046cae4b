// The viewers of the lists read, and the one owner of their 25 slots.
//
// A list's file ID is its slot: the lists read since the start (or since
// every viewer was closed) take the slots in turn, and a slot is never given
// to a second list, even once its viewer is closed, so that every problem
// row leads to its own list.  Exports Viewers and viewerSlots.
#ifndef QUINDLE_GUI_VIEWERS_H
#define QUINDLE_GUI_VIEWERS_H

#include <wx/string.h>

#include <cstddef>
#include <vector>

#include "viewer.h"

constexpr size_t viewerSlots = 25; // file IDs 0 to 24

// The viewer of each file ID, and the lists read into them.
class Viewers {
public:
    // Every slot free.
    Viewers();
    // Closes every viewer, as closeAll does.
    ~Viewers();
    Viewers(const Viewers&) = delete;
    Viewers& operator=(const Viewers&) = delete;

    // True while a slot is free; once every slot is taken, says the error
    // "Too many input files" and is false.
    bool checkRoom() const;

    // Reads the list at path into a new viewer in the next slot and brings
    // the viewer in front, each viewer cascading from the one before.  A list
    // that finds every slot taken is not read: after "Too many input files"
    // an error names it (ReadRefused).  A list already read in this run, a
    // list that cannot be opened (ReadFailed, its reason in *pReason when
    // given) and a reading the user cancels open no viewer and leave the
    // slot free.  Taking the last slot says "Too many input files" at once.
    ReadOutcome_t open(const wxString& path, wxString* pReason = nullptr);

    // Lets go of every viewer and closes it: the slots are free at once for
    // the next lists, which start at the first slot and the first place
    // again (Start Over, Reload Lists).
    void closeAll();

    // Closes every viewer as its own close button does: each empties its
    // slot as it goes (Exit, where the main window goes after them).
    void closeEach();

    // The viewer of fileID; null when its slot is free or there is no such
    // slot.
    Viewer* viewerOf(size_t fileID) const;

    // Brings the viewer of fileID forward with line lineNumber, which starts
    // at position, selected; false when it has no viewer or the line is
    // unknown.
    bool showLine(size_t fileID, long lineNumber, long position) const;

    // The lists read since the start or closeAll, by file ID: the lists that
    // Reload Lists reads again, the closed viewers' lists among them.
    const std::vector<wxString>& lists() const { return listsRead; }

private:
    Viewer* slots[viewerSlots];
    std::vector<wxString> listsRead;
    int offset; // how far right and down of the centre the next viewer opens
};

#endif
