// What the window program remembers between runs, in the user's
// configuration (the toolkit's wxConfig, whichever the program set: the
// window program a file in the user's configuration folder, the tests one
// in a temporary folder): the worksheet's settings and the message level,
// the sizes of the main window, the viewers and the chart, the folder of the lists last chosen and the
// recent lists.  Without a configuration set, nothing is remembered.
// Exports rememberedUserFile, rememberedUseFile, rememberedLoadSettings, rememberedSaveSettings, rememberedSize,
// rememberedSaveSize, rememberedSizeOf, rememberedFolder, rememberedSaveFolder,
// rememberedLoadHistory and rememberedSaveHistory.
#ifndef QUINDLE_GUI_REMEMBERED_H
#define QUINDLE_GUI_REMEMBERED_H

#include <wx/cmdline.h>
#include <wx/filehistory.h>
#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/toplevel.h>

// The user's configuration file of the window program:
// $XDG_CONFIG_HOME/quindlemarr/window.ini, or under ~/.config without it.
wxString rememberedUserFile();
// Remembers from now on in the file at path (its folder made when missing);
// an empty path: remembers nothing.  The configuration set before goes.
void rememberedUseFile(const wxString& path);

// Sets the core's worksheet settings (worksheet, first year, fiscal start,
// Part, whole dollars) and message level as last remembered, each unless
// pGiven (the command line, may be null) gives it: the command line wins.
// The final year is not remembered: it starts as the last calendar year.
void rememberedLoadSettings(const wxCmdLineParser* pGiven);
// Remembers the core's worksheet settings and message level as they are.
void rememberedSaveSettings();

// The size of the window called name (the main window "Main", "Viewer",
// "Chart") last remembered; wxDefaultSize for none.
wxSize rememberedSize(const char* name);
// Remembers size as the window's, written out with the next setting saved
// (at the latest when the program ends).
void rememberedSaveSize(const char* name, const wxSize& size);
// Gives pWindow the size last remembered for name, within largest, and
// remembers its size for name whenever the user changes it from now on
// (not while maximized or iconized).
void rememberedSizeOf(wxTopLevelWindow* pWindow, const char* name, const wxSize& largest);

// The folder of the lists last chosen; empty for none.
wxString rememberedFolder();
void rememberedSaveFolder(const wxString& folder);

// The recent lists, into and out of pHistory.
void rememberedLoadHistory(wxFileHistory& history);
void rememberedSaveHistory(wxFileHistory& history);

#endif
