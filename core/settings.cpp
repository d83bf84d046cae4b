// The user's settings (settings.h): one record, written by the command
// line and the window, read by the analysis and the donor table.
#include "settings.h"

Settings_t settings;

bool settingsSetFiscalStart(int month) {
    if (month < 1 || month > 12) return false;
    settings.fiscalStart = month;
    return true;
}

void settingsReset() { settings = Settings_t(); }
