// Printing the report panel (see printing.h).
//
// The page has margins of three quarters of an inch and the report's
// fixed-width font at 10 points, or smaller down to 7 points when the
// widest line would not fit the width of the page at 10.  Tabs become
// blanks up to the next stop of eight columns; lines still too wide are cut
// into rows of the width that fits.
#include "printing.h"

#include <wx/dc.h>

#include <algorithm>

#include "textpanel.h"

namespace {

constexpr int marginPoints = 54; // three quarters of an inch
constexpr int largestFontPoints = 10;
constexpr int smallestFontPoints = 7;
constexpr int headingHeight = 3; // the heading's two rows and a blank row
constexpr size_t tabColumns = 8;

// The line with its tabs turned into blanks up to the next tab stop, as the
// panel shows them.
wxString expandTabs(const wxString& line) {
    wxString shown;
    for (wxUniChar c : line) {
        if (c == '\t')
            shown.append(tabColumns - shown.length() % tabColumns, ' ');
        else
            shown += c;
    }
    return shown;
}

} // namespace

ReportPrintout::ReportPrintout(const wxString& title, const wxString& subheading, const std::vector<wxString>& lines)
    : wxPrintout(title), title(title), subheading(subheading), lines(lines), font(reportFont()) {}

void ReportPrintout::OnPreparePrinting() {
    wxDC* pDC = GetDC();
    if (pDC == nullptr) return;
    // Logical units of a screen pixel, in which the toolkit sizes fonts.
    MapScreenSizeToPage();
    int ppiScreenX = 96, ppiScreenY = 96, ppiPrinterX = 72, ppiPrinterY = 72;
    GetPPIScreen(&ppiScreenX, &ppiScreenY);
    GetPPIPrinter(&ppiPrinterX, &ppiPrinterY);
    int pageWidth = 1, pageHeight = 1;
    GetPageSizePixels(&pageWidth, &pageHeight);
    left = top = marginPoints * ppiScreenX / 72;
    double width = static_cast<double>(pageWidth) * ppiScreenX / std::max(ppiPrinterX, 1) - 2 * left;
    double height = static_cast<double>(pageHeight) * ppiScreenY / std::max(ppiPrinterY, 1) - 2 * top;

    size_t widest = 1;
    for (const wxString& line : lines) widest = std::max(widest, expandTabs(line).length());
    double charWidth = 1;
    for (int points = largestFontPoints; points >= smallestFontPoints; --points) {
        font.SetPointSize(points);
        pDC->SetFont(font);
        charWidth = std::max(pDC->GetTextExtent(wxString('M', 100)).x / 100.0, 0.1);
        if (widest * charWidth <= width) break;
    }
    rowHeight = std::max<wxCoord>(pDC->GetCharHeight(), 1);
    columns = std::max<size_t>(static_cast<size_t>(width / charWidth), 1);
    perPage = std::max(static_cast<int>(height / rowHeight) - headingHeight, 1);

    rows.clear();
    for (const wxString& line : lines) {
        wxString shown = expandTabs(line);
        size_t at = 0;
        do {
            rows.push_back(shown.Mid(at, columns));
            at += columns;
        } while (at < shown.length());
    }
}

bool ReportPrintout::HasPage(int page) {
    return page >= 1 && (page == 1 || static_cast<size_t>(page - 1) * perPage < rows.size());
}

int ReportPrintout::pageCount() const {
    return std::max(static_cast<int>((rows.size() + perPage - 1) / perPage), 1);
}

void ReportPrintout::GetPageInfo(int* pMinPage, int* pMaxPage, int* pSelectFrom, int* pSelectTo) {
    *pMinPage = *pSelectFrom = 1;
    *pMaxPage = *pSelectTo = pageCount();
}

std::vector<wxString> ReportPrintout::pageRows(int page) const {
    size_t first = std::min(static_cast<size_t>(std::max(page - 1, 0)) * perPage, rows.size());
    size_t last = std::min(first + perPage, rows.size());
    return std::vector<wxString>(rows.begin() + first, rows.begin() + last);
}

std::vector<wxString> ReportPrintout::headingRows(int page) const {
    return {wxString::Format("%s, page %d of %d", title, page, pageCount()).Left(columns), subheading.Left(columns)};
}

bool ReportPrintout::OnPrintPage(int page) {
    wxDC* pDC = GetDC();
    if (pDC == nullptr) return false;
    MapScreenSizeToPage();
    pDC->SetFont(font);
    pDC->SetTextForeground(*wxBLACK);
    wxCoord y = top;
    for (const wxString& row : headingRows(page)) {
        pDC->DrawText(row, left, y);
        y += rowHeight;
    }
    y = top + headingHeight * rowHeight;
    for (const wxString& row : pageRows(page)) {
        pDC->DrawText(row, left, y);
        y += rowHeight;
    }
    return true;
}
