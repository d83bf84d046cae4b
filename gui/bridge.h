// The bridge between the calculation core and the main window: the core's
// host hooks (host_hooks.h) put messages and report text into the window's
// report and problems panels and bring a list's viewer forward at a line.
// Until a window attaches its panels and viewers, and again once it detaches
// them, the hooks answer that there is no window.
//
// Exports bridgeAttach, bridgeDetach, bridgeFocusProblems, bridgeClearPanels, BridgeRows,
// bridgeRows and bridgeTakeBack.
#ifndef QUINDLE_GUI_BRIDGE_H
#define QUINDLE_GUI_BRIDGE_H

#include <cstddef>

class TextPanel;
class Viewers;

// From now on the hooks put report text and every message into pReport,
// problems into pProblems, and reach the lists' viewers through pViewers.
void bridgeAttach(TextPanel* pReport, TextPanel* pProblems, Viewers* pViewers);

// The hooks answer that there is no window again.
void bridgeDetach();

// Brings the window of the problems panel forward with the keyboard focus
// in the panel (from a viewer: back to the problems after a jump).
void bridgeFocusProblems();

// Empties the report and problems panels, report text not yet shown included.
void bridgeClearPanels();

// How far the report and problems panels are filled, to go back to.
struct BridgeRows {
    long report = 0, problems = 0;
    size_t reportTextHeld = 0; // bytes of report text waiting for its line break
};
// The panels' rows as they stand.
BridgeRows bridgeRows();
// Takes every row added to the panels since rows away again (a read that the
// user cancelled), and report text received since that waits for its line
// break.
void bridgeTakeBack(const BridgeRows& rows);

#endif
