// What the windows share to ask the user and to save a file: a modal
// OK/Cancel question, a text shown to be read, and the writing of a whole
// file that tells the user, when it fails, which file and why.  Exports
// dialogsConfirmed, dialogsShowText, dialogsSaveFile and dialogsSaveFailed.
#ifndef QUINDLE_GUI_DIALOGS_H
#define QUINDLE_GUI_DIALOGS_H

#include <wx/font.h>
#include <wx/string.h>
#include <wx/window.h>

#include <string>

// A modal OK/Cancel question with Cancel as the default; true only for OK.
bool dialogsConfirmed(wxWindow* pParent, const wxString& question);

// Shows text in a modal box captioned caption, scrolled as need be, read
// only and selectable, in font; closed with OK.
void dialogsShowText(wxWindow* pParent, const wxString& caption, const wxString& text, const wxFont& font);

// Writes bytes to path, replacing any file there.  When the file cannot be
// opened or written whole, an error box captioned caption says "Cannot open
// the <what> file" or "Cannot write the <what> file" with the path, and the
// system's reason below; false then.
bool dialogsSaveFile(wxWindow* pParent, const wxString& caption, const wxString& what, const wxString& path,
                     const std::string& bytes);

// The error box of dialogsSaveFile for a file whose bytes could not be
// made: "Cannot write the <what> file" with the path, and the system's
// reason for error below.
void dialogsSaveFailed(wxWindow* pParent, const wxString& caption, const wxString& what, const wxString& path,
                       int error);

#endif
