// The window program's window mode: the toolkit's application object, whose
// start-up builds the main window once the command line has been processed
// and reads the lists named with -w into it.
#include "application.h"

#include "mainframe.h"
#include "messages.h"
#include "startup.h"

const bool windowModeHandedOver = false;

int startWindowMode(int argc, char** argv) {
    wxApp::SetInitializerFunction([]() -> wxAppConsole* { return new WindowApp; });
    return wxEntry(argc, argv);
}

bool WindowApp::OnInit() {
    pMainFrame = new MainFrame("Form 990 Schedule A calculator", programName, qdlversion, pCommandParser);
    messagesReportVerbosity();
    pMainFrame->Show(true);
    // Lists named with -w, read as if opened: their viewers come in front.
    wxArrayString lists;
    for (const std::string& path : windowLists) lists.Add(wxString(path.c_str(), *wxConvFileName));
    pMainFrame->readLists(lists);
    return true;
}
