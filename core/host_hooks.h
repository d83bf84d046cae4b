// The seam between the calculation core and whatever hosts it.
//
// The core never touches a window: it calls these five functions, which the
// host supplies.  The window application answers "no window" until its main
// window exists; the core tests link a replacement whose answers a test can
// change (tests/test_hooks.h).
#ifndef QUINDLE_CORE_HOST_HOOKS_H
#define QUINDLE_CORE_HOST_HOOKS_H

#include <cstddef>

#include "messages.h"

// One piece of a message: returns the 0-based row of the problems panel that
// now holds it, or -1 when it was not put there (no window, or a kind the
// problems panel does not take).
int addMessageToPanel(MessageType_t msgType, long lineNumber, const char* pMessage, long position);

// Report text as sent: false when there is no window (the channel then
// writes the text itself), true when the window took it.
bool addMessageToReport(const char* pMessage);

// True while the main window and its report panel exist.
bool messagePanelExists();

// Brings the viewer of file fileID forward with line lineNumber, which starts
// at position, selected.  Called by the problems panel, not by the channel.
bool messageShowFileLine(size_t fileID, long lineNumber, long position);

// Writes the version banner through the channel; called when a report file
// has been opened.
void reportVersionInfo();

#endif
