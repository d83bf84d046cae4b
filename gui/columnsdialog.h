// The dialog that asks which columns of a list hold the name, the date and
// the amount, offering the captions of the list's caption line: what
// --columns gives on the command line, for one list.  Exports
// columnsDialogAsk.
#ifndef QUINDLE_GUI_COLUMNSDIALOG_H
#define QUINDLE_GUI_COLUMNSDIALOG_H

#include <wx/string.h>
#include <wx/window.h>

#include "columns.h"

// Asks for the name, date and amount columns of the list refused for its
// captions, each chosen among them (identifiers ControlColumnName,
// ControlColumnDate and ControlColumnAmount).  True, with value set as
// columnsChoose takes it ("NAME,DATE,AMOUNT", each a caption, or its number
// from 1 where the caption holds a comma or is empty), when the user
// chooses three columns and presses OK; false when the user cancels.
bool columnsDialogAsk(wxWindow* pParent, const ColumnsUnknownCaptions& list, wxString& value);

#endif
