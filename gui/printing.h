// The report panel on paper: printed and previewed through the toolkit's
// printing framework, in the report's fixed-width font.  Exports
// ReportPrintout.
#ifndef QUINDLE_GUI_PRINTING_H
#define QUINDLE_GUI_PRINTING_H

#include <wx/font.h>
#include <wx/print.h>
#include <wx/string.h>

#include <vector>

// Pages of report lines: a heading of two rows (the title with the page
// number, then a line of what the report is of), then as many lines
// as fit the page between its margins.  A line wider than the page goes on
// over the next rows, so nothing is cut off.  Report lines hold no tabs but
// those of input lines quoted in messages.
class ReportPrintout : public wxPrintout {
public:
    // The lines under title and subheading, which head every page; a
    // subheading wider than the page is cut at its width.
    ReportPrintout(const wxString& title, const wxString& subheading, const std::vector<wxString>& lines);

    // What the toolkit's printing asks: the pages laid out, which there are,
    // and each page drawn.
    void OnPreparePrinting() override;
    bool HasPage(int page) override;
    void GetPageInfo(int* pMinPage, int* pMaxPage, int* pSelectFrom, int* pSelectTo) override;
    bool OnPrintPage(int page) override;

    // After OnPreparePrinting: the rows printed on page (from 1).
    std::vector<wxString> pageRows(int page) const;
    int rowsPerPage() const { return perPage; }
    // After OnPreparePrinting: the heading's rows of page (from 1).
    std::vector<wxString> headingRows(int page) const;

private:
    int pageCount() const;

    wxString title;
    wxString subheading;
    size_t columns = 1; // of the page, in the font chosen
    std::vector<wxString> lines; // as in the panel
    std::vector<wxString> rows;  // the lines, tabs expanded, cut to the width of the page
    int perPage = 1;
    wxFont font;
    wxCoord rowHeight = 12;
    wxCoord left = 0, top = 0; // the margins, in the page's logical units
};

#endif
