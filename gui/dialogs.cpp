// Questions and the saving of whole files (see dialogs.h).
#include "dialogs.h"

#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Tells the user that a file could not be saved: what, then why.
void saveFailed(wxWindow* pParent, const wxString& caption, const wxString& what, const wxString& path, int error) {
    // The main line names the action and the quoted path; the system's reason goes below it.
    wxMessageDialog dialog(pParent, wxString::Format("%s \"%s\"", what, path), caption, wxOK | wxICON_ERROR);
    dialog.SetExtendedMessage(wxString(std::strerror(error)));
    dialog.ShowModal();
}

} // namespace

bool dialogsConfirmed(wxWindow* pParent, const wxString& question) {
    // With Cancel as the default, pressing Enter does not confirm.
    wxMessageDialog dialog(pParent, question, wxMessageBoxCaptionStr, wxOK | wxCANCEL | wxCANCEL_DEFAULT);
    return dialog.ShowModal() == wxID_OK;
}

void dialogsShowText(wxWindow* pParent, const wxString& caption, const wxString& text, const wxFont& font) {
    wxDialog dialog(pParent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    wxTextCtrl* pText = new wxTextCtrl(&dialog, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                                       wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    pText->SetFont(font);
    // As wide as the longest line and as tall as the text, within reason.
    wxSize extent(0, 0);
    // The '\0' means no escape character, so backslashes in the text stay as they are.
    for (const wxString& line : wxSplit(text, '\n', '\0')) {
        // An empty line is measured as one blank so that its height still counts.
        wxSize size = pText->GetTextExtent(line.empty() ? wxString(" ") : line);
        extent.x = std::max(extent.x, size.x);
        extent.y += size.y;
    }
    pText->SetMinSize(wxSize(std::min(extent.x + 40, 900), std::min(extent.y + 20, 600)));
    wxBoxSizer* pSizer = new wxBoxSizer(wxVERTICAL);
    pSizer->Add(pText, 1, wxEXPAND | wxALL, 8);
    pSizer->Add(dialog.CreateButtonSizer(wxOK), 0, wxEXPAND | wxALL, 8);
    dialog.SetSizerAndFit(pSizer);
    dialog.ShowModal();
}

bool dialogsSaveFile(wxWindow* pParent, const wxString& caption, const wxString& what, const wxString& path,
                     const std::string& bytes) {
    // Mode "wb" empties any file already at path, and binary mode writes the bytes without newline
    // translation.
    FILE* pFile = std::fopen(path.fn_str(), "wb");
    if (pFile == nullptr) {
        saveFailed(pParent, caption, wxString::Format("Cannot open the %s file", what), path, errno);
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), pFile) == bytes.size();
    // errno is read right after fwrite, before fclose can overwrite it.
    int error = written ? 0 : errno;
    // A failing close can lose buffered bytes, so it also counts as a failed write; if the write
    // had already failed, its error is kept instead.
    if (std::fclose(pFile) != 0 && written) {
        written = false;
        error = errno;
    }
    // Open failures report "Cannot open" above, while write and close failures report "Cannot
    // write" here.
    if (!written) dialogsSaveFailed(pParent, caption, what, path, error);
    return written;
}

void dialogsSaveFailed(wxWindow* pParent, const wxString& caption, const wxString& what, const wxString& path,
                       int error) {
    saveFailed(pParent, caption, wxString::Format("Cannot write the %s file", what), path, error);
}
