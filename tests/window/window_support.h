// Support for the window tests: real frames under an X server (Xvfb), a
// script of answers for the modal dialogs the program opens, a log target
// that keeps what the program logged, and a fixture that builds a fresh main
// window over a fresh core for every test.
#ifndef QUINDLE_TESTS_WINDOW_SUPPORT_H
#define QUINDLE_TESTS_WINDOW_SUPPORT_H

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/cmdline.h>
#include <wx/dialog.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/print.h>
#include <wx/spinctrl.h>
#include <wx/string.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "viewer.h"

class MainFrame;

// What the program showed in one modal dialog.
struct SeenDialog {
    wxString kind;     // "message", "file", "text" (to enter) or "shown" (a text to read)
    wxString caption;  // dialog title
    wxString message;  // main text of a message or text entry dialog
    wxString extended; // the text below it
    wxString directory; // where a file dialog starts
    wxString filename;  // the name a file dialog proposes
    wxString wildcard;  // the kinds of file it offers
    long style = 0;    // the dialog's style flags
    bool fixedWidth = false; // a text shown: in a fixed-width font
    bool editable = false;   // a text shown: the user can change it
};

// Answers the modal dialogs in the order they come with scripted answers and
// records them; a dialog with no answer left is answered Cancel and makes
// the test fail.
class DialogScript : public wxModalDialogHook {
public:
    DialogScript() { Register(); }
    // Next message dialog is answered with id (wxID_OK, wxID_CANCEL).
    void answerMessage(int id);
    // Next file dialog is answered OK with path, or Cancel for an empty path;
    // filter, unless -1, is the index of the kind of file chosen first.
    void answerFile(const wxString& path, int filter = -1);
    // Next text entry dialog is answered OK with text typed in.
    void answerText(const wxString& text);
    // Next dialog of any kind is answered by answer, which acts on it as the
    // user would and returns the button pressed.
    void answerWith(std::function<int(wxDialog*)> answer) { answers.push_back(std::move(answer)); }
    bool allAnswered() const { return answers.empty(); }
    std::vector<SeenDialog> seen;

protected:
    int Enter(wxDialog* pDialog) override;
    void Exit(wxDialog*) override {}

private:
    std::deque<std::function<int(wxDialog*)>> answers;
};

// Checks the file dialog of a Save command: its caption, that it saves and
// asks before it replaces a file, that it starts in the folder of firstList
// and proposes filename.
void expectSaveDialog(const SeenDialog& dialog, const wxString& caption, const std::string& firstList,
                      const wxString& filename);

// Keeps every message logged through the toolkit's log.
class KeptLog : public wxLog {
public:
    std::vector<std::pair<wxLogLevel, wxString>> records;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override {
        records.emplace_back(level, msg);
    }
};

// Lets the toolkit catch up: pending events, idle handling, deferred
// destruction of closed windows.
void settle();

// Path of a fixture under tests/fixtures/window.
std::string fixture(const char* name);

// A folder of its own in the temporary directory, removed with everything
// in it when the object goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    // Writes text into the file name of the folder; returns its path.
    std::string write(const std::string& name, const std::string& text) const;
    std::string path;
};

// Colours of the viewers and the problems panel.
extern const wxColour black, green, darkGreen, yellow, red, blue;

// The bytes of a whole file.
std::string fileText(const std::string& path);

// A name for a file that does not exist yet, in a folder of the run's own.
std::string temporaryPath(const char* name);

// Whether lines holds line.
bool hasLine(const std::vector<wxString>& lines, const wxString& line);

// Sets a check box or a spin control as the user does, with its event.
void tick(wxCheckBox* pBox, bool on);
void spin(wxSpinCtrl* pBox, int value);
// The command-line options of the worksheet's settings and the message
// level, as the program has them.
extern const wxCmdLineEntryDesc worksheetOptions[];

// Chooses row of a choice as the user does, with its event.
void choose(wxChoice* pChoice, int row);

// The print preview frame that the main window opened, or null.
wxPreviewFrame* openPreview();

// Colours of the character at position pos of a panel's text, as they show.
struct Colours {
    wxColour text;
    wxColour background;
};
Colours coloursAt(wxStyledTextCtrl* pText, long pos);

// Sends a release of the left button at point of the text.
void clickAt(wxStyledTextCtrl* pText, wxPoint point);

// A point on the character at column of row.
wxPoint pointOn(wxStyledTextCtrl* pText, long column, long row);

// The control with identifier id inside pTop, of class Window.
template <class Window> Window* childWithId(wxWindow* pTop, int id) {
    Window* pFound = wxDynamicCast(pTop->FindWindow(id), Window);
    EXPECT_NE(pFound, nullptr) << "no control with identifier " << id;
    return pFound;
}

// A fresh core and a fresh main window, shown and set as pMainFrame.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the main window over the core as it stands, as at program start.
    void openMainWindow();
    // Reads path through the File menu's read command into the next slot.
    void readFile(const wxString& path);
    // Runs a menu command of the main window.
    void command(int id);
    // Lines of a text control, without the empty row after the last break.
    static std::vector<wxString> lines(wxStyledTextCtrl* pText);
    std::vector<wxString> reportLines();
    std::vector<wxString> problemLines();
    // Row of the first problems-panel line that contains text, or -1.
    long problemRow(const wxString& text);
    // The viewer of fileID, and the text it shows; null while its slot is
    // free.
    Viewer* viewer(size_t fileID) const;
    wxStyledTextCtrl* viewerText(size_t fileID) const;

    MainFrame* pFrame = nullptr;
    wxCmdLineParser* pParser = nullptr;
    DialogScript dialogs;
    KeptLog* pLog = nullptr;
    wxLog* pOldLog = nullptr;
};

#endif
