// How far a long reading of a list has come, shown in a progress dialog, and
// the user's way out of it.  Exports ReadProgress.
#ifndef QUINDLE_GUI_READPROGRESS_H
#define QUINDLE_GUI_READPROGRESS_H

#include <wx/progdlg.h>
#include <wx/stopwatch.h>
#include <wx/string.h>
#include <wx/window.h>

#include <functional>
#include <memory>

// The progress of one reading.  Nothing shows while the reading is quick;
// once it has taken longer than shownAfter, a dialog over the other windows
// (which take no input meanwhile) tells the lines read and the share of the
// list, keeps the windows painted, and offers Cancel.
class ReadProgress {
public:
    // For the reading of the list called name, starting now; the dialog
    // comes over pParent (null: over the program's windows).
    ReadProgress(wxWindow* pParent, const wxString& name);
    ~ReadProgress();
    ReadProgress(const ReadProgress&) = delete;
    ReadProgress& operator=(const ReadProgress&) = delete;

    // Told as the reading goes: lines read so far and the share of the list
    // read (0 to 1).  Shows the dialog once it is due and brings it up to
    // date a few times a second, letting the windows answer the user in
    // between; false once the user has cancelled.
    bool update(long lines, double share);
    // Whether the user has cancelled.
    bool cancelled() const { return userCancelled; }

    // Milliseconds of reading before the dialog shows: 500.  The window
    // tests set 0, so that every reading shows it.
    static long shownAfter;
    // When set, called with the dialog each time it has been brought up to
    // date (the window tests press its Cancel button).
    static std::function<void(wxWindow* pDialog)> watcher;

private:
    wxWindow* pParent;
    wxString name;
    wxStopWatch watch;
    long lastShown = 0; // milliseconds, when the dialog was last brought up to date
    std::unique_ptr<wxProgressDialog> pDialog;
    bool userCancelled = false;
};

#endif
