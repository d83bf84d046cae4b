#include "window_support.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdlib>

#include "mainframe.h"
#include "columns.h"
#include "form990data.h"
#include "messages.h"
#include "panels.h"
#include "paths.h"
#include "bridge.h"

void DialogScript::answerMessage(int id) {
    answers.push_back([id](wxDialog* pDialog) {
        EXPECT_NE(wxDynamicCast(pDialog, wxMessageDialog), nullptr) << "expected a message dialog";
        return id;
    });
}

void DialogScript::answerFile(const wxString& path) {
    answers.push_back([path](wxDialog* pDialog) {
        wxFileDialog* pFiles = wxDynamicCast(pDialog, wxFileDialog);
        EXPECT_NE(pFiles, nullptr) << "expected a file dialog";
        if (pFiles == nullptr || path.empty()) return static_cast<int>(wxID_CANCEL);
        pFiles->SetPath(path);
        // The toolkit's chooser takes the path in the background.
        for (int wait = 0; wait < 200 && pFiles->GetPath() != path; ++wait) {
            wxYield();
            wxMilliSleep(10);
        }
        EXPECT_EQ(pFiles->GetPath(), path) << "the file dialog did not take the path";
        return static_cast<int>(wxID_OK);
    });
}

int DialogScript::Enter(wxDialog* pDialog) {
    SeenDialog dialog;
    dialog.caption = pDialog->GetTitle();
    dialog.style = pDialog->GetWindowStyleFlag();
    if (wxMessageDialog* pMessage = wxDynamicCast(pDialog, wxMessageDialog)) {
        dialog.kind = "message";
        dialog.caption = pMessage->GetTitle();
        dialog.message = pMessage->GetMessage();
        dialog.extended = pMessage->GetExtendedMessage();
        dialog.style = pMessage->GetMessageDialogStyle();
    } else if (wxFileDialog* pFiles = wxDynamicCast(pDialog, wxFileDialog)) {
        dialog.kind = "file";
        dialog.caption = pFiles->GetMessage();
    }
    seen.push_back(dialog);
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected dialog: " << dialog.kind << " \"" << dialog.message << "\"";
        return wxID_CANCEL;
    }
    auto answer = answers.front();
    answers.pop_front();
    return answer(pDialog);
}

void settle() {
    for (int i = 0; i < 3; ++i) {
        wxYield();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

std::string fixture(const char* name) {
    std::string path = std::string(QUINDLE_TEST_DATA) + "/fixtures/window/" + name;
    char* pReal = realpath(path.c_str(), nullptr);
    if (pReal == nullptr) return path;
    path = pReal;
    std::free(pReal);
    return path;
}

void WindowTest::SetUp() {
    messagesReset();
    form990dataReset();
    columnsChoose(nullptr);
    forgetDonationLists();
    pLog = new KeptLog;
    pOldLog = wxLog::SetActiveTarget(pLog);
    static const wxCmdLineEntryDesc desc[] = {
        {wxCMD_LINE_OPTION, "r", "finalYear", "final form 990 year", wxCMD_LINE_VAL_NUMBER, wxCMD_LINE_PARAM_OPTIONAL},
        {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
    };
    pParser = new wxCmdLineParser(desc);
    pFrame = new Communicate("Form 990 Schedule A calculator", "Quindlemarr", "2(4)-11", pParser);
    pCommunicate = pFrame;
    messagesReportVerbosity();
    pFrame->Show(true);
    settle();
}

void WindowTest::TearDown() {
    if (pCommunicate == pFrame && pFrame != nullptr) pFrame->Destroy();
    settle();
    EXPECT_EQ(pCommunicate, nullptr) << "the main window must forget itself when it goes";
    pCommunicate = nullptr;
    // Windows the test left behind (viewers out of their slots).
    for (wxWindow* pWindow : wxTopLevelWindows) pWindow->Destroy();
    settle();
    delete pParser;
    delete wxLog::SetActiveTarget(pOldLog);
    EXPECT_TRUE(dialogs.allAnswered()) << "a scripted dialog never came";
}

void WindowTest::readFile(const wxString& path) {
    dialogs.answerFile(path);
    command(qdl_Read);
}

void WindowTest::command(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(pFrame);
    pFrame->GetEventHandler()->ProcessEvent(event);
    settle();
}

std::vector<wxString> WindowTest::lines(wxTextCtrl* pText) {
    std::vector<wxString> result;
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
