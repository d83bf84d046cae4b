// What the window classes share with the bridge between the calculation
// core and the windows (the core's own hooks are in host_hooks.h).
#ifndef QUINDLE_GUI_BRIDGE_H
#define QUINDLE_GUI_BRIDGE_H

#include "identifiers.h"

class MainFrame;
class TextPanel;
class wxCommandEvent;

extern MainFrame* pMainFrame; // the main window; null until it exists and after it is gone

// Empties the report and problems panels, report text not yet shown included.
void messageClearPanels();

// Forgets the viewer whose text panel is being destroyed.
void messageRemoveTextWindow(TextPanel* pTextPanel);

#endif
