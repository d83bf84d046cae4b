// Start-up, shared by the batch program and the window program: the
// command line, the version line and banner, and the batch run.
#ifndef QUINDLE_APP_STARTUP_H
#define QUINDLE_APP_STARTUP_H

#include <wx/cmdline.h>
#include <wx/string.h>

#include <string>
#include <vector>

// Exit statuses of the runs that never open a window.
constexpr int exitOk = 0;
constexpr int exitRunReportedErrors = 1;
constexpr int exitBadCommandLine = 2;

extern wxCmdLineParser* pCommandParser; // kept for the whole run
extern char programName[12];            // "Quindlemarr"
extern wxString versionText;             // "2(4)-11"
// The input files named with -w, as full paths in command-line order: the
// window reads them at start as if they had been opened in it.
extern std::vector<std::string> windowLists;

// The program: parses the command line, then runs the batch job, or shows
// usage or version, or starts window mode.  Returns the exit status.
int quindleMain(int argc, char** argv);

// Window mode, as each program provides it (one definition per program):
// the batch program hands the whole command line over to the window program
// installed beside it as soon as window mode is chosen (windowModeHandedOver
// is true), since that program processes the level and the final year
// itself; the window program runs its main window after the command line has
// been processed.  Returns the exit status.
extern const bool windowModeHandedOver;
int startWindowMode(int argc, char** argv);

#endif
