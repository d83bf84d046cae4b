// The answer of a calculation in one line, shown above the report: for
// each Part of Schedule A shown, its public support percentage and the box
// to check.  Its pieces are rows of a table, so that another schedule's
// answer (Schedule B required or not) is one row more.  Exports
// summaryLine.
#ifndef QUINDLE_GUI_SUMMARY_H
#define QUINDLE_GUI_SUMMARY_H

#include <wx/string.h>

#include "analysis.h"

// "Final year 2025: Part II 41.41%, box 16a; Part III 34.01%, box 19a"
// for an analysis with its worksheet: the Parts the settings show, each
// with its percentage (none in the first five years, where the form stops)
// and the box its figures check ("no box" when none is); for an analysis
// without a worksheet, or a final year the worksheet cannot take, the final
// year and that no worksheet was computed.
wxString summaryLine(const Analysis_t& analysis);

#endif
