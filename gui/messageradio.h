// The message-level selector of the control panel: a radio box with the five
// levels and a text box below it that repeats the chosen level's label.
#ifndef QUINDLE_GUI_MESSAGERADIO_H
#define QUINDLE_GUI_MESSAGERADIO_H

#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

class MessageRadio : public wxPanel {
public:
    explicit MessageRadio(wxPanel* pPanel);

    void OnRadioBoxChange(wxCommandEvent& event);

private:
    wxRadioBox* pRadioBox;
    wxTextCtrl* pCurrentOption;
};

#endif
