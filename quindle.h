// The application: start-up, command line and batch run, the bridge that
// shows the core's messages and report text in the main window, the viewer
// helpers and the forwarding of control-panel commands.
#ifndef QUINDLE_QUINDLE_H
#define QUINDLE_QUINDLE_H

#include <wx/app.h>
#include <wx/cmdline.h>
#include <wx/string.h>

class Communicate;
class TextPanel;
class wxCommandEvent;

extern Communicate* pCommunicate;      // the main window; null in batch mode
extern wxCmdLineParser* pCommandParser; // kept for the whole run
extern char programName[12];           // "Quindlemarr"
extern wxString qdlversion;            // "2(4)-11"

enum QDLevent_t : unsigned;

// Runs the control-panel command eventID on the main window.
void qdltriggerEvent(QDLevent_t eventID, wxCommandEvent& event);

// Forgets the viewer whose text panel is being destroyed.
void messageRemoveTextWindow(TextPanel* pTextPanel);

// The program: parses the command line, then runs the batch job, or shows
// usage or version, or starts the window application.  Returns the exit
// status.
int quindleMain(int argc, char** argv);

class MyApp : public wxApp {
public:
    bool OnInit() override;
};

#endif
