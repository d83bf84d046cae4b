// The window program's side of the core's host hooks, and the helpers the
// window classes share: messages and report text shown in the main window's
// panels, a viewer brought forward at a line, a closed viewer forgotten, and
// control-panel commands forwarded to the main window.
//
// Until the main window exists the hooks answer that there is no window.
// The core's narrow text holds names and lines straight from the donation
// lists: it is shown as UTF-8 where it is well-formed UTF-8 and as
// Windows-1252 elsewhere.
#include "bridge.h"

#include <cstdio>
#include <string>

#include <wx/log.h>

#include "host_hooks.h"
#include "mainframe.h"
#include "messages.h"
#include "panels.h"
#include "textdecoding.h"

MainFrame* pMainFrame = nullptr;

namespace {

// Report text received so far that no line break has ended yet, as bytes, so
// that a character split between two sends is decoded whole.
std::string messageToDate;

bool panelsExist() { return pMainFrame != nullptr && pMainFrame->pReportPanel != nullptr; }

} // namespace

int addMessageToPanel(MessageType_t msgType, long lineNumber, const char* pMessage, long) {
    if (!panelsExist()) return -1;
    std::string line = messagesPrefix(msgType);
    if (lineNumber != 0) {
        // Rows of several lists look alike but for the list they are about.
        std::string list = messagesInputFileName();
        if (!list.empty()) line += ' ' + list.substr(list.rfind('/') + 1);
        char number[32];
        std::snprintf(number, sizeof number, " line %ld:", lineNumber);
        line += number;
    }
    line += ' ';
    if (pMessage) line += pMessage;
    wxString shown = textFromCoreBytes(line.c_str());
    pMainFrame->pReportPanel->AddLine(shown);

    bool toProblems = false;
    wxTextAttr style;
    switch (msgType) {
    case MessageTypeInfo: toProblems = lineNumber != 0; break;
    case MessageTypeWarning:
        toProblems = true;
        style = warningStyle();
        break;
    case MessageTypeError:
    case MessageTypeCalculation:
        toProblems = true;
        style = errorStyle();
        break;
    case MessageTypeBug:
        wxLogError("%s", shown);
        toProblems = true;
        style = errorStyle();
        break;
    default: break;
    }
    if (!toProblems || pMainFrame->pErrorMessagesPanel == nullptr) return -1;
    return pMainFrame->pErrorMessagesPanel->AddLine(shown, style);
}

bool addMessageToReport(const char* pMessage) {
    if (!panelsExist()) return false;
    if (pMessage == nullptr) return true;
    for (const char* p = pMessage; *p != '\0'; ++p) {
        if (*p == '\n') {
            pMainFrame->pReportPanel->AddLine(textFromCoreBytes(messageToDate.c_str()));
            messageToDate.clear();
        } else {
            messageToDate += *p;
        }
    }
    return true;
}

bool messagePanelExists() { return panelsExist(); }

bool messageShowFileLine(size_t fileID, long lineNumber, long position) {
    if (pMainFrame == nullptr || fileID >= viewerSlots) return false;
    wxFrame* pViewer = pMainFrame->pReadFileFrame[fileID];
    TextPanel* pPanel = pMainFrame->pReadFileText[fileID];
    if (pViewer == nullptr || pPanel == nullptr) return false;
    pViewer->Show();
    pViewer->Raise();
    wxTextCtrl* pText = pPanel->pText;
    long length = lineNumber >= 1 ? pText->GetLineLength(lineNumber - 1) : 0;
    textSelectCentred(pText, position, position + length);
    return lineNumber >= 0 && position >= 0;
}

void messageClearPanels() {
    messageToDate.clear();
    if (!panelsExist()) return;
    pMainFrame->pReportPanel->pText->Clear();
    if (pMainFrame->pErrorMessagesPanel != nullptr) pMainFrame->pErrorMessagesPanel->pText->Clear();
}

void messageRemoveTextWindow(TextPanel* pTextPanel) {
    // While the main window is being destroyed its slots are gone already.
    if (pMainFrame == nullptr) return;
    for (size_t slot = 0; slot < viewerSlots; ++slot) {
        if (pMainFrame->pReadFileText[slot] == pTextPanel) {
            pMainFrame->pReadFileText[slot] = nullptr;
            pMainFrame->pReadFileFrame[slot] = nullptr;
            messagesToConsole("TextPanel removed\n");
            return;
        }
    }
}
