// The window program's application object.  Exports WindowApp; window
// mode (startWindowMode, declared in startup.h) is defined beside it.
#ifndef QUINDLE_GUI_APPLICATION_H
#define QUINDLE_GUI_APPLICATION_H

#include <wx/app.h>

// The application object that window mode runs.
class WindowApp : public wxApp {
public:
    // Builds and shows the main window; the command line has been processed.
    bool OnInit() override;
};

#endif
