/*
 * Implements the window tests' support: the scripted dialog hook, the fixture and the helpers that
 * act as the user would. Each answer builder pushes a lambda onto the DialogScript's queue, and
 * Enter records every modal dialog into seen before handing it to the oldest queued answer. An
 * answer must therefore be queued before the command that opens its dialog, as readFile does. The
 * helpers that act as the user would set a control and send its event by hand; settle then lets
 * the toolkit run what those events posted. SetUp resets the core before it builds the main
 * window; TearDown destroys what is left, restores the log and checks that every queued answer was
 * used.
 */
#include "window_support.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <gtk/gtk.h>

#include "identifiers.h"
#include "mainframe.h"
#include "columns.h"
#include "sheetreader.h"
#include "analysis.h"
#include "messages.h"
#include "textpanel.h"
#include "paths.h"
#include "remembered.h"

void DialogScript::answerMessage(int id) {
    // The kind of dialog is only an expectation: a dialog of another kind still gets id as its
    // answer.
    answers.push_back([id](wxDialog* pDialog) {
        EXPECT_NE(wxDynamicCast(pDialog, wxMessageDialog), nullptr) << "expected a message dialog";
        return id;
    });
}

namespace {

// Puts path into the file dialog as if the user had chosen it.
int choose(wxFileDialog* pFiles, const wxString& path) {
    // A single-file dialog: poll up to 1000 times, 10 ms apart (about ten seconds), until GetPath
    // reports the path.
    if (!pFiles->HasFlag(wxFD_MULTIPLE)) {
        pFiles->SetPath(path);
        // The toolkit's chooser takes the path in the background.
        for (int wait = 0; wait < 1000 && pFiles->GetPath() != path; ++wait) {
            wxYield();
            wxMilliSleep(10);
        }
        EXPECT_EQ(pFiles->GetPath(), path) << "the file dialog did not take the path";
        // The answer is OK either way; a path not taken shows as a failed expectation.
        return wxID_OK;
    }
    // A dialog for several files: the file is selected in its folder's
    // list, once the chooser has read the folder in the background.
    GtkFileChooser* pChooser = GTK_FILE_CHOOSER(pFiles->GetHandle());
    // The folder is set first, so that selecting the file can find it once the folder's list is
    // read.
    gtk_file_chooser_set_current_folder(pChooser, wxFileName(path).GetPath().utf8_str());
    wxArrayString chosen;
    for (int wait = 0; wait < 1000 && (chosen.size() != 1 || chosen[0] != path); ++wait) {
        // The selection is repeated on every round, since the folder's list fills in the
        // background; the loop ends when GetPaths reports exactly this one path.
        gtk_file_chooser_select_filename(pChooser, path.utf8_str());
        wxYield();
        wxMilliSleep(10);
        pFiles->GetPaths(chosen);
    }
    EXPECT_EQ(chosen.size(), 1u) << "the file dialog did not take the path";
    return wxID_OK;
}

} // namespace

void DialogScript::answerFile(const wxString& path, int filter) {
    answers.push_back([path, filter](wxDialog* pDialog) {
        wxFileDialog* pFiles = wxDynamicCast(pDialog, wxFileDialog);
        EXPECT_NE(pFiles, nullptr) << "expected a file dialog";
        // Both returns are cast to int so the lambda has one return type; an empty path, or a
        // dialog that is not a file dialog, is cancelled.
        if (pFiles == nullptr || path.empty()) return static_cast<int>(wxID_CANCEL);
        if (filter != -1) pFiles->SetFilterIndex(filter);
        return choose(pFiles, path);
    });
}

void DialogScript::answerText(const wxString& text) {
    answers.push_back([text](wxDialog* pDialog) {
        wxTextEntryDialog* pEntry = wxDynamicCast(pDialog, wxTextEntryDialog);
        EXPECT_NE(pEntry, nullptr) << "expected a text entry dialog";
        if (pEntry == nullptr) return static_cast<int>(wxID_CANCEL);
        pEntry->SetValue(text);
        return static_cast<int>(wxID_OK);
    });
}

// Every dialog is recorded before it is answered, so seen also keeps the unexpected ones.
int DialogScript::Enter(wxDialog* pDialog) {
    SeenDialog dialog;
    dialog.caption = pDialog->GetTitle();
    dialog.style = pDialog->GetWindowStyleFlag();
    if (wxMessageDialog* pMessage = wxDynamicCast(pDialog, wxMessageDialog)) {
        dialog.kind = "message";
        dialog.caption = pMessage->GetTitle();
        dialog.message = pMessage->GetMessage();
        dialog.extended = pMessage->GetExtendedMessage();
        // For a message dialog, the caption and style read through the message dialog's own
        // accessors replace the generic ones read above.
        dialog.style = pMessage->GetMessageDialogStyle();
    } else if (wxTextEntryDialog* pEntry = wxDynamicCast(pDialog, wxTextEntryDialog)) {
        dialog.kind = "text";
        for (wxWindow* pChild : pEntry->GetChildren())
            if (wxStaticText* pLabel = wxDynamicCast(pChild, wxStaticText))
                dialog.message += (dialog.message.empty() ? "" : "\n") + pLabel->GetLabel();
    } else if (wxFileDialog* pFiles = wxDynamicCast(pDialog, wxFileDialog)) {
        dialog.kind = "file";
        // A file dialog's caption is its prompt message, and it proposes a filename only when it
        // takes one file.
        dialog.caption = pFiles->GetMessage();
        dialog.directory = pFiles->GetDirectory();
        if (!pFiles->HasFlag(wxFD_MULTIPLE)) dialog.filename = pFiles->GetFilename();
        dialog.wildcard = pFiles->GetWildcard();
    } else {
        // A text shown to be read: its box's text and font.
        for (wxWindow* pChild : pDialog->GetChildren())
            if (wxTextCtrl* pText = wxDynamicCast(pChild, wxTextCtrl)) {
                // Only direct children are searched; with several text boxes the last one wins,
                // and with none kind stays empty.
                dialog.kind = "shown";
                dialog.message = pText->GetValue();
                dialog.fixedWidth = pText->GetFont().IsFixedWidth();
                dialog.editable = pText->IsEditable();
            }
    }
    seen.push_back(dialog);
    // No answer left: the test fails and the dialog is cancelled, so the program goes on instead
    // of waiting.
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected dialog: " << dialog.kind << " \"" << dialog.message << "\"";
        return wxID_CANCEL;
    }
    // Answers are used first in, first out, in the order the test queued them.
    auto answer = answers.front();
    answers.pop_front();
    return answer(pDialog);
}

void expectSaveDialog(const SeenDialog& dialog, const wxString& caption, const std::string& firstList,
                      const wxString& filename) {
    EXPECT_EQ(dialog.kind, "file");
    EXPECT_EQ(dialog.caption, caption);
    EXPECT_TRUE(dialog.style & wxFD_SAVE);
    EXPECT_TRUE(dialog.style & wxFD_OVERWRITE_PROMPT) << "replacing a file must be asked";
    // The expected folder is the one that holds firstList.
    EXPECT_EQ(dialog.directory, wxFileName(firstList).GetPath()) << "the first list's folder";
    EXPECT_EQ(dialog.filename, filename);
}

const wxColour black(0, 0, 0), green(0, 255, 0), darkGreen(0, 128, 0), yellow(255, 255, 0), red(255, 0, 0),
    blue(0, 0, 255);

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string temporaryPath(const char* name) {
    // One private folder for the whole run: the toolkit's file chooser reads
    // the folder of a chosen file in the background, and a shared /tmp with
    // thousands of entries can outlast any wait.
    static const TemporaryFolder folder;
    std::string path = folder.path + "/" + name;
    // Removing any file of that name makes the path one that does not exist yet; the shared folder
    // is removed only when the run ends.
    std::remove(path.c_str());
    return path;
}

bool hasLine(const std::vector<wxString>& lines, const wxString& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

void tick(wxCheckBox* pBox, bool on) {
    // SetValue raises no event of its own, so the event the user's click would raise is built and
    // processed here; the same holds for spin and choose.
    pBox->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, pBox->GetId());
    event.SetEventObject(pBox);
    event.SetInt(on ? 1 : 0);
    pBox->GetEventHandler()->ProcessEvent(event);
}

void spin(wxSpinCtrl* pBox, int value) {
    pBox->SetValue(value);
    wxSpinEvent event(wxEVT_SPINCTRL, pBox->GetId());
    event.SetEventObject(pBox);
    event.SetPosition(value);
    pBox->GetEventHandler()->ProcessEvent(event);
}

const wxCmdLineEntryDesc worksheetOptions[] = {
    {wxCMD_LINE_OPTION, "d", "debug", "level", wxCMD_LINE_VAL_NUMBER, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_SWITCH, nullptr, "form", "worksheet", wxCMD_LINE_VAL_NONE, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, nullptr, "firstYear", "first year", wxCMD_LINE_VAL_NUMBER, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, nullptr, "fiscalStart", "month", wxCMD_LINE_VAL_NUMBER, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, nullptr, "part", "Part", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_SWITCH, nullptr, "wholeDollars", "whole dollars", wxCMD_LINE_VAL_NONE, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, nullptr, "contributions", "line 1h", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
};

void choose(wxChoice* pChoice, int row) {
    pChoice->SetSelection(row);
    wxCommandEvent event(wxEVT_CHOICE, pChoice->GetId());
    event.SetEventObject(pChoice);
    event.SetInt(row);
    pChoice->GetEventHandler()->ProcessEvent(event);
}

wxPreviewFrame* openPreview() {
    for (wxWindow* pWindow : wxTopLevelWindows)
        if (wxPreviewFrame* pPreview = wxDynamicCast(pWindow, wxPreviewFrame)) return pPreview;
    return nullptr;
}

Colours coloursAt(wxStyledTextCtrl* pText, long pos) {
    EXPECT_GE(pos, 0);
    EXPECT_LT(pos, pText->GetLength()) << "no character at " << pos;
    // The style number at pos gives both colours; an out-of-range pos fails the expectations above
    // but is still read.
    int style = pText->GetStyleAt(static_cast<int>(pos));
    return {pText->StyleGetForeground(style), pText->StyleGetBackground(style)};
}

void clickAt(wxStyledTextCtrl* pText, wxPoint point) {
    // Only the release of the left button is sent, with no press before it; settle then runs what
    // the click started.
    wxMouseEvent event(wxEVT_LEFT_UP);
    event.SetPosition(point);
    event.SetEventObject(pText);
    pText->GetEventHandler()->ProcessEvent(event);
    settle();
}

wxPoint pointOn(wxStyledTextCtrl* pText, long column, long row) {
    // The offset of (2, 4) moves the point from the character cell's top-left corner into the
    // cell, e.g. a character at (100, 40) gives (102, 44).
    return pText->PointFromPosition(pText->XYToPosition(column, row)) + wxPoint(2, 4);
}

void settle() {
    // Several rounds are needed because an event handled in one round can post more events or idle
    // work.
    for (int i = 0; i < 3; ++i) {
        wxYield();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

std::string fixture(const char* name) {
    std::string path = std::string(QUINDLE_TEST_DATA) + "/fixtures/window/" + name;
    // realpath gives the canonical absolute path; when it fails, as for a missing file, the
    // unresolved path is returned.
    char* pReal = realpath(path.c_str(), nullptr);
    if (pReal == nullptr) return path;
    path = pReal;
    std::free(pReal);
    return path;
}

TemporaryFolder::TemporaryFolder() {
    const char* pDir = std::getenv("TMPDIR");
    // TMPDIR is used when set and not empty, otherwise /tmp; mkdtemp replaces the six Xs in place.
    std::string pattern = std::string(pDir && *pDir ? pDir : "/tmp") + "/quindle-window-XXXXXX";
    char* pMade = mkdtemp(&pattern[0]);
    EXPECT_NE(pMade, nullptr) << "cannot make a temporary folder";
    // When mkdtemp fails, the expectation fails and path keeps the pattern with its Xs.
    path = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    // The error_code form keeps remove_all from throwing out of a destructor.
    std::filesystem::remove_all(path, ignored);
}

std::string TemporaryFolder::write(const std::string& name, const std::string& text) const {
    std::string file = path + "/" + name;
    // An existing file of that name is replaced; the stream is closed at the end of the statement,
    // so the file is complete when the path is returned.
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

void WindowTest::SetUp() {
    // The core is reset before the window is built, because openMainWindow builds the window over
    // the core as it stands.
    messagesReset();
    analysisReset();
    columnsChoose(nullptr);
    sheetChoose(nullptr);
    forgetDonationLists();
    rememberedUseFile(wxEmptyString); // nothing remembered, unless a test sets a file
    pLog = new KeptLog;
    // The previous target is kept so that TearDown can restore it and delete pLog.
    pOldLog = wxLog::SetActiveTarget(pLog);
    static const wxCmdLineEntryDesc desc[] = {
        {wxCMD_LINE_OPTION, "r", "finalYear", "final form 990 year", wxCMD_LINE_VAL_NUMBER, wxCMD_LINE_PARAM_OPTIONAL},
        {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
    };
    pParser = new wxCmdLineParser(desc);
    openMainWindow();
    messagesReportVerbosity();
    pFrame->Show(true);
    settle();
}

void WindowTest::openMainWindow() {
    pFrame = new MainFrame("Form 990 Schedule A calculator", "Quindlemarr", "2(4)-11", pParser);
    pMainFrame = pFrame;
}

void WindowTest::TearDown() {
    // The window is destroyed here only if it is still the main window; a test may have closed it
    // itself.
    if (pMainFrame == pFrame && pFrame != nullptr) pFrame->Destroy();
    settle();
    // After settle, a destroyed main window must have reset pMainFrame to null.
    EXPECT_EQ(pMainFrame, nullptr) << "the main window must forget itself when it goes";
    pMainFrame = nullptr;
    // Windows the test left behind (viewers out of their slots).
    for (wxWindow* pWindow : wxTopLevelWindows) pWindow->Destroy();
    settle();
    delete pParser;
    // SetActiveTarget returns the KeptLog that was active, which is deleted here.
    delete wxLog::SetActiveTarget(pOldLog);
    EXPECT_TRUE(dialogs.allAnswered()) << "a scripted dialog never came";
}

void WindowTest::readFile(const wxString& path) {
    // The answer is queued first because the command runs synchronously and its file dialog opens
    // inside it.
    dialogs.answerFile(path);
    command(CommandRead);
}

void WindowTest::command(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(pFrame);
    pFrame->GetEventHandler()->ProcessEvent(event);
    settle();
}

std::vector<wxString> WindowTest::lines(wxStyledTextCtrl* pText) {
    std::vector<wxString> result;
    // A text ending in a line break counts one more, empty line, e.g. "a\nb\n" gives "a", "b" and
    // "", trimmed to two.
    int count = pText->GetNumberOfLines();
    for (int i = 0; i < count; ++i) result.push_back(pText->GetLineText(i));
    if (!result.empty() && result.back().empty()) result.pop_back();
    return result;
}

std::vector<wxString> WindowTest::reportLines() { return lines(pFrame->pReportPanel->pText); }

std::vector<wxString> WindowTest::problemLines() { return lines(pFrame->pErrorMessagesPanel->pText); }

long WindowTest::problemRow(const wxString& text) {
    std::vector<wxString> rows = problemLines();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Contains(text)) return static_cast<long>(i);
    return -1;
}

// Null while the slot of fileID is free, e.g. after its viewer was closed.
Viewer* WindowTest::viewer(size_t fileID) const { return pFrame->viewers.viewerOf(fileID); }

wxStyledTextCtrl* WindowTest::viewerText(size_t fileID) const {
    Viewer* pViewer = viewer(fileID);
    return pViewer != nullptr ? pViewer->listText() : nullptr;
}
