// The summary line (summary.h): one piece per row of the table, each from
// the analysis alone, joined with semicolons.
#include "summary.h"

#include <functional>
#include <vector>

#include "worksheet.h"

namespace {

// A Part of Schedule A: its percentage line and when the settings show it.
struct PartPiece {
    WorksheetPart_t part;
    const char* name;
    FormLine_t percentLine;
    ScheduleParts_t hiddenWith; // the Part chosen alone that hides this one
};
const PartPiece partPieces[] = {
    {WorksheetPartII, "Part II", FormLineII14, SchedulePartIII},    // 170(b)(1)(A)(vi)
    {WorksheetPartIII, "Part III", FormLineIII15, SchedulePartII},  // 509(a)(2)
};

wxString partText(const Analysis_t& analysis, const PartPiece& piece) {
    const WorksheetFigures_t& figures = analysis.worksheet.thisYear;
    char cell[64];
    worksheetCellText(cell, sizeof cell, figures.lines[piece.percentLine][worksheetColumnF]);
    FormLine_t box = worksheetCheckedBox(figures, piece.part);
    wxString text = piece.name;
    if (cell[0] != '\0') text += wxString(" ") + cell;
    if (box == FormLineCount)
        text += ", no box";
    else
        text += wxString(", box ") + worksheetLineText(box).number;
    return text;
}

// The pieces after the final year, in order.  A schedule's answer is a row
// here.
using Piece = std::function<void(const Analysis_t&, std::vector<wxString>&)>;
const Piece pieces[] = {
    // Schedule A, the Parts shown.
    [](const Analysis_t& analysis, std::vector<wxString>& out) {
        if (!analysis.hasWorksheet || !analysis.worksheet.computed) {
            out.push_back("no Schedule A worksheet for this year");
            return;
        }
        for (const PartPiece& piece : partPieces)
            if (analysis.worksheet.parts != piece.hiddenWith) out.push_back(partText(analysis, piece));
    },
    // Schedule B, Form 990 Part IV line 2.
    [](const Analysis_t& analysis, std::vector<wxString>& out) {
        if (!analysis.hasWorksheet || !analysis.scheduleB.computed) return;
        size_t listed = analysis.scheduleB.contributors.size();
        if (listed == 0)
            out.push_back("Schedule B not required");
        else
            out.push_back(wxString::Format("Schedule B required, %zu contributor%s", listed, listed == 1 ? "" : "s"));
    },
};

} // namespace

wxString summaryLine(const Analysis_t& analysis) {
    std::vector<wxString> texts;
    for (const Piece& piece : pieces) piece(analysis, texts);
    wxString line = wxString::Format("Final year %ld: ", analysis.finalYear);
    for (size_t i = 0; i < texts.size(); ++i) line += (i > 0 ? "; " : "") + texts[i];
    return line;
}
