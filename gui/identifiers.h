// Identifiers of the main window's menu commands and controls, and the
// number of viewer slots.
#ifndef QUINDLE_GUI_IDENTIFIERS_H
#define QUINDLE_GUI_IDENTIFIERS_H

#include <wx/defs.h>

#include <cstddef>

// Identifiers of menu commands and controls.
enum QDLevent_t : unsigned {
    qdl_Quit = wxID_EXIT,   // File "E&xit\tAlt-X"
    qdl_About = wxID_ABOUT, // Help "&About\tF1"
    qdl_Calculate,          // File "&Calculate\tAlt-C" and the Calculate button
    qdl_Close,              // reserved
    qdl_ProgramHelp,        // Help "Using the QDL Calculator\tF2"
    qdl_ProgramUsage,       // Help "&Usage"
    qdl_MessageRadio,       // the message-level radio box
    qdl_Read,               // File "&Read Funding Sources\tAlt-R"
    qdl_Save,               // File "&Save Report\tAlt-S"
    ID_CALCULATE,           // the Calculate button
    ID_READ,                // reserved
    ID_MESSAGE_RADIO,       // reserved
    ID_FINALYEAR,           // the final-year spin control
    ID_MOUSE_EVENT,         // reserved
    qdl_ReadRoles,          // File "Read Roles and Directors\tAlt-D"
    qdl_Reload,             // File "Re&load Lists\tF5"
    qdl_StartOver,          // File "Start &Over"
    qdl_PrintPreview,       // File "Print Pre&view"
    qdl_Print,              // File "&Print...\tCtrl-P"
    qdl_SaveWorksheet,      // File "Save &Worksheet as CSV..."
    ID_WORKSHEET,           // the worksheet check box
    ID_FIRSTYEAR_UNKNOWN,   // the check box "Unknown" of the first year
    ID_FIRSTYEAR,           // the first-year spin control
    ID_FISCALSTART,         // the choice of the month in which the tax year begins
    qdl_SupportTrend,       // File "Support &Trend\tCtrl-T"
    qdl_SaveChart,          // the chart's File "&Save Chart...\tCtrl-S"
};
static_assert(qdl_Quit == 5006 && qdl_About == 5014 && qdl_Calculate == 5015 && ID_MOUSE_EVENT == 5026,
              "command identifiers are fixed");

constexpr size_t viewerSlots = 25; // file IDs 0 to 24

#endif
