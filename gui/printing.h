// The report panel on paper: printed and previewed through the toolkit's
// printing framework, in the report's fixed-width font.  Exports
// ReportPrintout.
#ifndef QUINDLE_GUI_PRINTING_H
#define QUINDLE_GUI_PRINTING_H

#include <wx/font.h>
#include <wx/print.h>
#include <wx/string.h>

#include <vector>

// Pages of report lines: a heading with the page number, then as many lines
// as fit the page between its margins.  A line wider than the page goes on
// over the next rows, so nothing is cut off.  Report lines hold no tabs but
// those of input lines quoted in messages.
class ReportPrintout : public wxPrintout {
public:
    // The lines under title, which heads every page.
    ReportPrintout(const wxString& title, const std::vector<wxString>& lines);

    // What the toolkit's printing asks: the pages laid out, which there are,
    // and each page drawn.
    void OnPreparePrinting() override;
    bool HasPage(int page) override;
    void GetPageInfo(int* pMinPage, int* pMaxPage, int* pSelectFrom, int* pSelectTo) override;
    bool OnPrintPage(int page) override;

    // After OnPreparePrinting: the rows printed on page (from 1).
    std::vector<wxString> pageRows(int page) const;
    int rowsPerPage() const { return perPage; }

private:
    wxString title;
    std::vector<wxString> lines; // as in the panel
    std::vector<wxString> rows;  // the lines, tabs expanded, cut to the width of the page
    int perPage = 1;
    wxFont font;
    wxCoord rowHeight = 12;
    wxCoord left = 0, top = 0; // the margins, in the page's logical units
};

#endif
