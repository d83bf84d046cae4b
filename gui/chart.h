// The "Support Trend" window: the public support percentages of every final
// year the lists fill as a chart, Part II line 14 and Part III line 15 as two
// lines of points over guides at 33 1/3% and 10%, the chosen final year
// marked, and the headroom of each Part for one large gift beneath.
//
// One drawing function, chartDraw, draws the chart on any device context:
// the window's, a bitmap's (saved as PNG) and an SVG file's.  Exports
// SupportTrend, chartDraw with its scale and layout (chartScale,
// ChartLayout), its colours, and the chart's files (ChartFileType_t,
// chartFileTypeOf, chartFileBytes).
#ifndef QUINDLE_GUI_CHART_H
#define QUINDLE_GUI_CHART_H

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/frame.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <string>
#include <vector>

#include "worksheet.h"

class ChartCanvas;

// The percentages along the vertical axis, in hundredths of a percent: the
// bottom and top of the grid and the step between its lines.
struct ChartScale {
    long bottom;
    long top;
    long step;
};

// The scale that holds every percentage from lowest to highest (hundredths):
// whole steps of 10%, 20%, 50%, 100%, 200% ... (at most ten), from 0% or
// below it down to a step at or below lowest, up to a step above highest and
// never below 40%, so that both guides are always on the chart.
ChartScale chartScale(long lowest, long highest);

// Where chartDraw put things, in the device context's coordinates.
struct ChartLayout {
    wxSize size;        // of the whole picture
    wxRect plot;        // the grid: scale.top at plot.y, scale.bottom at its foot
    ChartScale scale;   // of the grid
    std::vector<int> x; // the centre of each trend point's final year, in order
    // Whether each final year has its year and its percentages written; all
    // do unless their texts would run into each other, and then every so
    // many do, the chosen final year among them.
    std::vector<bool> labelled;
    int markX = -1;              // the centre of the chosen final year; -1: not a charted year
    std::vector<wxString> notes; // the lines beneath the chart, in order

    // The height in the picture of a percentage in hundredths.
    int y(double hundredths) const;
};

// Draws the chart of trend on dc, filling a picture of size, and tells where
// it put things.  Percentages that are not defined (no support in that
// year's window) are left out: a gap in their line, not a zero.
ChartLayout chartDraw(wxDC& dc, const wxSize& size, const WorksheetTrend_t& trend);

// The colour of each Part's line and points, and of the band that marks the
// chosen final year.
wxColour chartPartColour(WorksheetPart_t part);
extern const wxColour chartMarkColour;

// The file types a chart is saved in.
enum ChartFileType_t : unsigned {
    ChartFilePng, // a bitmap, smoothed as on the screen
    ChartFileSvg, // a drawing of lines and texts
    ChartFileTypeCount,
};

// The file type a name's extension names (case aside), or ChartFileTypeCount
// for none.
ChartFileType_t chartFileTypeOf(const wxString& path);

// The chart of trend at size as the bytes of a file of type; false when it
// could not be made.
bool chartFileBytes(ChartFileType_t type, const wxSize& size, const WorksheetTrend_t& trend, std::string& bytes);

// The chart window.  Its File menu saves the chart as the window shows it
// ("Save Chart...") and closes the window.
class SupportTrend : public wxFrame {
public:
    // A chart window over pParent, hidden and empty until showTrend.
    explicit SupportTrend(wxWindow* pParent);

    // Shows trend; the save dialog starts in saveFolder.
    void showTrend(const WorksheetTrend_t& trend, const wxString& saveFolder);

    // The File menu's commands: Save Chart... asks for a file and saves it,
    // Close closes the window.
    void OnSaveChart(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);

    // The trend shown.
    const WorksheetTrend_t& trend() const { return shown; }
    // The window that the chart is drawn in, and where its last drawing put
    // things.
    wxWindow* canvas() const;
    const ChartLayout& drawnLayout() const;

private:
    // Writes the chart as the window shows it to path as type; on failure
    // tells the user why.
    bool saveChart(const wxString& path, ChartFileType_t type);

    WorksheetTrend_t shown;
    wxString saveFolder;
    ChartCanvas* pCanvas;
};

#endif
