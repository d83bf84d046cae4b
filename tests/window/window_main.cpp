// Entry point of the window tests: starts the toolkit's GUI on the X server
// named by DISPLAY (ctest runs it under xvfb-run) with an application object
// that builds nothing, then runs the tests.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/init.h>

#include <cstdio>

#include <gtk/gtk.h>

namespace {

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new TestApp);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv)) {
        std::fprintf(stderr, "cannot start the window toolkit: is DISPLAY set?\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    // No test reads or writes the user's configuration: a test that wants
    // one sets a file of its own.
    wxConfigBase::DontCreateOnDemand();
    // Scrolling lands at once, not over the next frames of an animation.
    g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, nullptr);
    // A failed check of the toolkit is a failed test, not a dialog.
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                          const wxString& msg) {
        ADD_FAILURE_AT(file.utf8_str(), line) << "toolkit assertion in " << func << ": " << cond << " " << msg;
    });
    int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
