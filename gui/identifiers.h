// Identifiers of the menu commands and controls of the main window and the
// chart window and the viewers.  Exports CommandId_t.
#ifndef QUINDLE_GUI_IDENTIFIERS_H
#define QUINDLE_GUI_IDENTIFIERS_H

#include <wx/defs.h>

// Identifiers of menu commands and controls.  Their numbers are fixed: a
// reserved row keeps the numbers of the rows after it.
enum CommandId_t : unsigned {
    CommandQuit = wxID_EXIT,   // File "E&xit\tCtrl-Q"
    CommandAbout = wxID_ABOUT, // Help "&About"
    CommandCalculate,          // File "&Calculate\tAlt-C"
    ReservedClose,             // reserved
    CommandProgramHelp,        // Help "Using the QDL Calculator\tF1"
    CommandProgramUsage,       // Help "&Usage"
    ControlMessageLevel,       // the message-level radio box
    CommandRead,               // File "&Read Funding Sources\tAlt-R"
    CommandSaveReport,         // File "&Save Report\tAlt-S"
    ControlCalculate,          // the Calculate button
    ReservedRead,              // reserved
    ReservedMessageRadio,      // reserved
    ControlFinalYear,          // the final-year spin control
    ReservedMouseEvent,        // reserved
    CommandReadRoles,          // File "Read Roles and Directors\tAlt-D"
    CommandReload,             // File "Re&load Lists\tF5"
    CommandStartOver,          // File "Start &Over"
    CommandPrintPreview,       // File "Print Pre&view"
    CommandPrint,              // File "&Print...\tCtrl-P"
    CommandSaveWorksheet,      // File "Save &Worksheet as CSV...\tCtrl-Shift-S"
    ControlWorksheet,          // the worksheet check box
    ControlFirstYearUnknown,   // the check box "Unknown" of the first year
    ControlFirstYear,          // the first-year spin control
    ControlFiscalStart,        // the choice of the month in which the tax year begins
    CommandSupportTrend,       // File "Support &Trend\tCtrl-T"
    CommandSaveChart,          // the chart's File "&Save Chart...\tCtrl-S"
    CommandFind,               // a viewer's Search "&Find...\tCtrl-F"
    CommandFindNext,           // a viewer's Search "Find &Next\tF3"
    CommandFindPrevious,       // a viewer's Search "Find &Previous\tShift-F3"
    CommandGoToLine,           // a viewer's Search "&Go to Line...\tCtrl-G"
    ControlPart,               // the choice of the Part of Schedule A
    ControlWholeDollars,       // the check box "Whole dollars"
    CommandListOrder,          // File "Order of &Lists..."
    ControlColumnName,         // the column dialog's choice of the name column
    ControlColumnDate,         // its choice of the date column
    ControlColumnAmount,       // its choice of the amount column
    CommandBackToProblems,     // a viewer's Window "&Back to the Problems\tF6"
    CommandCloseViewer,        // a viewer's Window "&Close\tCtrl-W", and Esc
    CommandPageSetup,          // File "Page Set&up..."
    CommandCopy,               // Edit "&Copy\tCtrl-C"
    CommandSelectAll,          // Edit "Select &All\tCtrl-A"
    CommandSaveWorkbook,       // File "Save Worksheet as Wor&kbook..."
    CommandPriorYear,          // File "Last &Year's Worksheet CSV..."
    CommandSaveScheduleB,      // File "Save Schedule &B Contributors..."
};
// File "Recent Lists": an identifier for each of the lists it can hold,
// above the toolkit's own identifiers.
enum RecentListId_t : int {
    CommandRecentList = wxID_HIGHEST + 1,
    CommandRecentListLast = CommandRecentList + 8,
};
static_assert(CommandQuit == 5006 && CommandAbout == 5014 && CommandCalculate == 5015 && ReservedMouseEvent == 5026,
              "command identifiers are fixed");

#endif
