// The column dialog (columnsdialog.h).
//
// Three choices side by side with their captions, each offering every
// caption of the list; the first three columns are proposed, as a list read
// as written takes them.  A column is handed on by its caption, which a
// later export with its columns in another order still matches, unless the
// caption cannot be told apart in the value (a comma, nothing at all, a
// column of the same caption before it).
#include "columnsdialog.h"

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "identifiers.h"
#include "textdecoding.h"

namespace {

struct ColumnRole {
    int id;
    const char* label;
};
const ColumnRole roles[] = {
    {ControlColumnName, "Name"},     // the first of --columns
    {ControlColumnDate, "Date"},     // the second
    {ControlColumnAmount, "Amount"}, // the third
};

} // namespace

bool columnsDialogAsk(wxWindow* pParent, const ColumnsUnknownCaptions& list, wxString& value) {
    wxString name = wxFileName(textFromCoreBytes(list.list.c_str())).GetFullName();
    wxDialog dialog(pParent, wxID_ANY, "Choose Columns", wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    wxBoxSizer* pTop = new wxBoxSizer(wxVERTICAL);
    pTop->Add(new wxStaticText(&dialog, wxID_ANY,
                               wxString::Format("The captions of %s name no columns this program knows.\n"
                                                "Which columns hold the name, the date and the amount?",
                                                name)),
              0, wxALL, 10);
    wxFlexGridSizer* pGrid = new wxFlexGridSizer(2, 6, 10);
    wxArrayString captions;
    for (const std::string& caption : list.captions) captions.push_back(textFromCoreBytes(caption.c_str()));
    wxChoice* choices[3] = {};
    for (size_t r = 0; r < 3; ++r) {
        pGrid->Add(new wxStaticText(&dialog, wxID_ANY, roles[r].label), 0, wxALIGN_CENTER_VERTICAL);
        choices[r] = new wxChoice(&dialog, roles[r].id, wxDefaultPosition, wxDefaultSize, captions);
        choices[r]->SetSelection(std::min<int>(static_cast<int>(r), static_cast<int>(captions.size()) - 1));
        pGrid->Add(choices[r], 1, wxEXPAND);
    }
    pGrid->AddGrowableCol(1);
    pTop->Add(pGrid, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    pTop->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    dialog.SetSizerAndFit(pTop);
    if (dialog.ShowModal() != wxID_OK) return false;
    value.clear();
    for (size_t r = 0; r < 3; ++r) {
        int column = choices[r]->GetSelection();
        if (column == wxNOT_FOUND) return false;
        wxString caption = captions[static_cast<size_t>(column)];
        if (!value.empty()) value += ",";
        bool byNumber = caption.empty() || caption.Contains(",") || captions.Index(caption) != column;
        value += byNumber ? wxString::Format("%d", column + 1) : caption;
    }
    return true;
}
