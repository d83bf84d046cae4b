// Questions and the saving of whole files (see dialogs.h).
#include "dialogs.h"

#include <wx/msgdlg.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Tells the user that a file could not be saved: what, then why.
void saveFailed(wxWindow* pParent, const wxString& caption, const wxString& what, const wxString& path, int error) {
    wxMessageDialog dialog(pParent, wxString::Format("%s \"%s\"", what, path), caption, wxOK | wxICON_ERROR);
    dialog.SetExtendedMessage(wxString(std::strerror(error)));
    dialog.ShowModal();
}

} // namespace

bool dialogsConfirmed(wxWindow* pParent, const wxString& question) {
    wxMessageDialog dialog(pParent, question, wxMessageBoxCaptionStr, wxOK | wxCANCEL | wxCANCEL_DEFAULT);
    return dialog.ShowModal() == wxID_OK;
}

bool dialogsSaveFile(wxWindow* pParent, const wxString& caption, const wxString& what, const wxString& path,
                     const std::string& bytes) {
    FILE* pFile = std::fopen(path.fn_str(), "wb");
    if (pFile == nullptr) {
        saveFailed(pParent, caption, wxString::Format("Cannot open the %s file", what), path, errno);
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), pFile) == bytes.size();
    int error = written ? 0 : errno;
    if (std::fclose(pFile) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) dialogsSaveFailed(pParent, caption, what, path, error);
    return written;
}

void dialogsSaveFailed(wxWindow* pParent, const wxString& caption, const wxString& what, const wxString& path,
                       int error) {
    saveFailed(pParent, caption, wxString::Format("Cannot write the %s file", what), path, error);
}
