// The message-level selector of the control panel: a radio box with the five
// levels and a read-only text box below it, out of the Tab order, that
// repeats the chosen level's label; a choice sets the message channel's
// level at once.  Exports MessageRadio.
#ifndef QUINDLE_GUI_MESSAGERADIO_H
#define QUINDLE_GUI_MESSAGERADIO_H

#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

// The selector, showing the channel's level as it is when made.
class MessageRadio : public wxPanel {
public:
    explicit MessageRadio(wxPanel* pPanel);

    // A level chosen: the channel takes it and the text box shows it.
    void OnRadioBoxChange(wxCommandEvent& event);

private:
    wxRadioBox* pRadioBox;
    wxTextCtrl* pCurrentOption;
};

#endif
