// The application object of the window program.
#ifndef QUINDLE_GUI_APPLICATION_H
#define QUINDLE_GUI_APPLICATION_H

#include <wx/app.h>

class WindowApp : public wxApp {
public:
    // Builds and shows the main window; the command line has been processed.
    bool OnInit() override;
};

#endif
