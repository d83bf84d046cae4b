// The core's host hooks in the batch program, which has no window: every
// message and all report text go to the console and the report file, and no
// viewer can be shown.
#include "host_hooks.h"

int addMessageToPanel(MessageType_t, long, const char*, long) { return -1; }

bool addMessageToReport(const char*) { return false; }

bool messagePanelExists() { return false; }

bool messageShowFileLine(size_t, long, long) { return false; }
