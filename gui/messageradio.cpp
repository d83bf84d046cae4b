// The selector's buttons come from a table of labels in the order of the
// levels; a choice is sent back to the channel as the level of its index.
#include "messageradio.h"

#include <wx/sizer.h>

#include "identifiers.h"
#include "messages.h"

namespace {

// Index is the message level it selects.
const wxString levelLabels[VerbosityCount] = {
    "Minimal",   // VerbosityForm
    "Explain",   // VerbosityExplaination
    "All Info",  // VerbosityAllData
    "Testing",   // VerbosityTesting
    "Debugging", // VerbosityDebugging
};

constexpr int currentOptionWidth = 140;

} // namespace

MessageRadio::MessageRadio(wxPanel* pPanel)
    : wxPanel(pPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN), pRadioBox(nullptr),
      pCurrentOption(nullptr) {
    wxPanel* pRadioPanel = new wxPanel(this, wxID_ANY);
    pRadioBox = new wxRadioBox(pRadioPanel, ControlMessageLevel, "Messaging", wxDefaultPosition, wxDefaultSize,
                               VerbosityCount, levelLabels, 0, wxRA_SPECIFY_ROWS);
    pRadioBox->SetSelection(messagesVerbosity);
    pCurrentOption = new wxTextCtrl(pRadioPanel, wxID_ANY, pRadioBox->GetStringSelection(), wxDefaultPosition,
                                    wxSize(currentOptionWidth, -1), wxTE_READONLY);
    // It only shows the level: Tab goes past it.
    pCurrentOption->DisableFocusFromKeyboard();

    wxBoxSizer* pRadioPanelSizer = new wxBoxSizer(wxVERTICAL);
    pRadioPanelSizer->Add(pRadioBox, 0, wxEXPAND | wxALL, 5);
    pRadioPanelSizer->AddStretchSpacer(1);
    pRadioPanelSizer->Add(pCurrentOption, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxCENTRE, 5);
    pRadioPanel->SetSizer(pRadioPanelSizer);

    wxBoxSizer* pTopSizer = new wxBoxSizer(wxVERTICAL);
    pTopSizer->Add(pRadioPanel, 1, wxEXPAND, 0);
    SetSizerAndFit(pTopSizer);
    Show();

    Bind(wxEVT_RADIOBOX, &MessageRadio::OnRadioBoxChange, this, ControlMessageLevel);
}

void MessageRadio::OnRadioBoxChange(wxCommandEvent& event) {
    int eventSelection = event.GetSelection();
    int boxSelection = pRadioBox->GetSelection();
    wxASSERT_MSG(eventSelection == boxSelection, "selection should be the same in event and radiobox");
    bool isLevel = boxSelection >= VerbosityForm && boxSelection < VerbosityCount;
    messagesSetVerbosity(isLevel ? static_cast<Verbosity_t>(boxSelection) : VerbosityCount);
    wxString label = pRadioBox->GetString(eventSelection);
    pCurrentOption->SetValue(label);
    pCurrentOption->ChangeValue(label);
}
