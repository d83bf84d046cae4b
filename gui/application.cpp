// Window mode runs the toolkit's entry point with WindowApp as the object to
// make.  By then the command line has set the core's settings; those it
// does not give are taken as the last run left them (remembered.h), and the
// main window's controls take them as they are made; the lists named with -w are
// read as lists dropped on the window are, so their viewers come in front.
#include "application.h"

#include <wx/config.h>

#include "mainframe.h"
#include "messages.h"
#include "remembered.h"
#include "startup.h"

const bool windowModeHandedOver = false;

int startWindowMode(int argc, char** argv) {
    wxApp::SetInitializerFunction([]() -> wxAppConsole* { return new WindowApp; });
    return wxEntry(argc, argv);
}

bool WindowApp::OnInit() {
    // The settings of the last run, where the command line gives none.
    wxConfigBase::DontCreateOnDemand();
    rememberedUseFile(rememberedUserFile());
    rememberedLoadSettings(pCommandParser);
    pMainFrame = new MainFrame("Form 990 Schedule A calculator", programName, versionText, pCommandParser);
    messagesReportVerbosity();
    pMainFrame->Show(true);
    wxArrayString lists;
    for (const std::string& path : windowLists) lists.Add(wxString(path.c_str(), *wxConvFileName));
    pMainFrame->readLists(lists);
    return true;
}
