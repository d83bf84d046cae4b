// The "Support Trend" window and its drawing (see chart.h).
//
// The picture, from the top: the title, the legend, the grid of percentages
// with the chosen final year as a pale band behind it, the guides at 33 1/3%
// and 10% labelled on the right, each Part's line of points with their
// percentages (the higher of a year's two above its point, the lower below),
// the final years beneath, and the headroom of each Part in a line of its
// own.  Every length follows the size of the picture and the height of the
// device context's text, so one drawing serves the window, a bitmap and an
// SVG file.  The window draws through a graphics context, which smooths the
// lines as the PNG file has them.
#include "chart.h"

#include <wx/dcclient.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/dcsvg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "dialogs.h"
#include "analysis.h"
#include "identifiers.h"
#include "menus.h"
#include "remembered.h"

namespace {

// Each Part's line of points.
struct Series {
    const char* name;
    WorksheetCell_t WorksheetTrendPoint_t::*percent;
    wxColour colour;
    bool square; // square points, else round: the lines stay apart in grey
};

// In the order of WorksheetPart_t.
const Series seriesRules[] = {
    {"Part II line 14", &WorksheetTrendPoint_t::partII14, wxColour(31, 94, 168), false},  // blue, round
    {"Part III line 15", &WorksheetTrendPoint_t::partIII15, wxColour(204, 102, 0), true}, // orange, square
};
constexpr int seriesCount = sizeof seriesRules / sizeof seriesRules[0];
static_assert(seriesCount == WorksheetPartCount, "a line per Part");

// The horizontal guides: where the support tests draw their lines.
struct Guide {
    double hundredths;
    const char* label;
};

const Guide guides[] = {
    {10000.0 / 3, "33 1/3%"}, // both Parts' support test
    {1000, "10%"},            // Part II: the least support with facts and circumstances
};

// The file types, in the order of ChartFileType_t.
struct FileTypeRule {
    const char* extension;
    const char* filter; // of the save dialog
};

const FileTypeRule fileTypes[] = {
    {"png", "PNG image (*.png)|*.png"},   // ChartFilePng
    {"svg", "SVG drawing (*.svg)|*.svg"}, // ChartFileSvg
};
static_assert(sizeof fileTypes / sizeof fileTypes[0] == ChartFileTypeCount, "a row per file type");

const wxColour paper(255, 255, 255), ink(40, 40, 40), gridColour(218, 218, 218), guideColour(160, 32, 32);

constexpr int pad = 10;      // around the picture and between its parts
constexpr int pointSize = 4; // a point's radius
constexpr int lineWidth = 2; // of each Part's line
constexpr long tenPercent = 1000;
constexpr long fortyPercent = 4000;
constexpr long largestPercent = 1000000000000000L; // hundredths: a percentage farther out is drawn as this far
constexpr int mostSteps = 10;
const wxString chartTitle = "Public support by final year";
const wxString noPoints = "No final year has amounts to chart";

// The mathematical floor of a / b, b above zero.
long floorDiv(long a, long b) { return a / b - (a % b < 0 ? 1 : 0); }

// Whether a trend point has a percentage in the series.
bool hasPercent(const WorksheetTrendPoint_t& point, const Series& series) {
    return (point.*series.percent).kind == CellPercent;
}

long percentOf(const WorksheetTrendPoint_t& point, const Series& series) {
    return std::clamp((point.*series.percent).value, -largestPercent, largestPercent);
}

wxString cellText(const WorksheetCell_t& cell) {
    char text[64];
    return wxString::FromUTF8(worksheetCellText(text, sizeof text, cell));
}

wxString headroomText(const WorksheetHeadroom_t& headroom) {
    char text[256];
    return wxString::FromUTF8(worksheetHeadroomText(text, sizeof text, headroom));
}

wxString yearText(long year) { return wxString::Format("%ld", year); }

// The texts a final year's column writes, and the widest of them.
wxCoord widestColumnText(wxDC& dc, const WorksheetTrend_t& trend) {
    wxCoord widest = 0;
    for (const WorksheetTrendPoint_t& point : trend.points) {
        widest = std::max(widest, dc.GetTextExtent(yearText(point.finalYear)).x);
        for (const Series& series : seriesRules)
            if (hasPercent(point, series))
                widest = std::max(widest, dc.GetTextExtent(cellText(point.*series.percent)).x);
    }
    return widest;
}

// The vertical scale that holds every percentage of the trend.
ChartScale scaleOf(const WorksheetTrend_t& trend) {
    long lowest = 0, highest = 0;
    for (const WorksheetTrendPoint_t& point : trend.points)
        for (const Series& series : seriesRules)
            if (hasPercent(point, series)) {
                lowest = std::min(lowest, percentOf(point, series));
                highest = std::max(highest, percentOf(point, series));
            }
    return chartScale(lowest, highest);
}

// The rows and columns of the picture: the grid between the title and
// legend above and the final years and the notes below, with room for the
// percentages' texts at the grid's edges and the scale's on the left.
ChartLayout place(wxDC& dc, const wxSize& size, const WorksheetTrend_t& trend) {
    ChartLayout layout;
    layout.size = size;
    layout.scale = scaleOf(trend);
    for (const WorksheetHeadroom_t& headroom : trend.headroom) layout.notes.push_back(headroomText(headroom));
    wxCoord row = dc.GetCharHeight();
    wxCoord scaleWidth = 0, guideWidth = 0;
    for (long step = layout.scale.bottom; step <= layout.scale.top; step += layout.scale.step)
        scaleWidth = std::max(scaleWidth, dc.GetTextExtent(wxString::Format("%ld%%", step / 100)).x);
    for (const Guide& guide : guides) guideWidth = std::max(guideWidth, dc.GetTextExtent(guide.label).x);
    int labelRoom = row + pointSize + 2; // a percentage's text above or below its point
    int top = pad + 2 * row + pad + labelRoom;
    int bottom = size.y - pad - static_cast<int>(layout.notes.size()) * row - pad - row - labelRoom;
    int left = pad + scaleWidth + pad / 2, right = size.x - pad - guideWidth - pad / 2;
    layout.plot = wxRect(left, top, std::max(1, right - left), std::max(1, bottom - top));

    size_t count = trend.points.size();
    double spacing = static_cast<double>(layout.plot.width) / std::max<size_t>(count, 1);
    size_t marked = count - 1;
    for (size_t i = 0; i < count; ++i) {
        layout.x.push_back(layout.plot.x + static_cast<int>(std::lround(spacing * (i + 0.5))));
        if (trend.points[i].finalYear == trend.finalYear) {
            marked = i;
            layout.markX = layout.x.back();
        }
    }
    // Every so many columns write their texts when all would run together,
    // counted from the chosen final year (or the last).
    size_t every = static_cast<size_t>(std::ceil((widestColumnText(dc, trend) + pad / 2) / spacing));
    every = std::max<size_t>(every, 1);
    for (size_t i = 0; i < count; ++i) layout.labelled.push_back((i > marked ? i - marked : marked - i) % every == 0);
    return layout;
}

void drawTextCentred(wxDC& dc, const wxString& text, int x, int y) {
    dc.DrawText(text, x - dc.GetTextExtent(text).x / 2, y);
}

// The band of the chosen final year, the grid and its scale, the guides.
void drawGrid(wxDC& dc, const ChartLayout& layout) {
    const wxRect& plot = layout.plot;
    wxCoord row = dc.GetCharHeight();
    if (layout.markX != -1) {
        int half = std::max(pointSize + 2, plot.width / static_cast<int>(layout.x.size()) / 2);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(chartMarkColour));
        dc.DrawRectangle(layout.markX - half, plot.y - row, 2 * half, plot.height + 2 * row);
    }
    dc.SetTextForeground(ink);
    dc.SetPen(wxPen(gridColour, 1));
    for (long step = layout.scale.bottom; step <= layout.scale.top; step += layout.scale.step) {
        int y = layout.y(step);
        dc.DrawLine(plot.x, y, plot.x + plot.width, y);
        wxString text = wxString::Format("%ld%%", step / 100);
        dc.DrawText(text, plot.x - pad / 2 - dc.GetTextExtent(text).x, y - row / 2);
    }
    dc.SetTextForeground(guideColour);
    dc.SetPen(wxPen(guideColour, 1, wxPENSTYLE_SHORT_DASH));
    for (const Guide& guide : guides) {
        int y = layout.y(guide.hundredths);
        dc.DrawLine(plot.x, y, plot.x + plot.width, y);
        dc.DrawText(guide.label, plot.x + plot.width + pad / 2, y - row / 2);
    }
}

void drawPoint(wxDC& dc, const Series& series, int x, int y) {
    dc.SetPen(wxPen(series.colour, 1));
    dc.SetBrush(wxBrush(series.colour));
    if (series.square)
        dc.DrawRectangle(x - pointSize, y - pointSize, 2 * pointSize + 1, 2 * pointSize + 1);
    else
        dc.DrawCircle(x, y, pointSize);
}

// A series' line between the points of consecutive years that both have a
// percentage.
void drawLine(wxDC& dc, const ChartLayout& layout, const WorksheetTrend_t& trend, const Series& series) {
    const std::vector<WorksheetTrendPoint_t>& points = trend.points;
    dc.SetPen(wxPen(series.colour, lineWidth));
    for (size_t i = 1; i < points.size(); ++i)
        if (hasPercent(points[i - 1], series) && hasPercent(points[i], series))
            dc.DrawLine(layout.x[i - 1], layout.y(percentOf(points[i - 1], series)), layout.x[i],
                        layout.y(percentOf(points[i], series)));
}

// A series' points, and their percentages in the columns that write them:
// above the point unless the other series' point of that year lies higher
// (or as high, for the second series).
void drawPoints(wxDC& dc, const ChartLayout& layout, const WorksheetTrend_t& trend, int which) {
    const Series& series = seriesRules[which];
    const Series& other = seriesRules[1 - which];
    dc.SetTextForeground(series.colour);
    for (size_t i = 0; i < trend.points.size(); ++i) {
        const WorksheetTrendPoint_t& point = trend.points[i];
        if (!hasPercent(point, series)) continue;
        long percent = percentOf(point, series);
        int y = layout.y(percent);
        drawPoint(dc, series, layout.x[i], y);
        if (!layout.labelled[i]) continue;
        long otherPercent = hasPercent(point, other) ? percentOf(point, other) : percent;
        bool below = hasPercent(point, other) && (otherPercent > percent || (otherPercent == percent && which == 1));
        int textY = below ? y + pointSize + 2 : y - pointSize - 2 - dc.GetCharHeight();
        // On the colour behind it, over any grid line or guide it meets.
        wxString text = cellText(point.*series.percent);
        wxSize extent = dc.GetTextExtent(text);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(layout.x[i] == layout.markX ? chartMarkColour : paper));
        dc.DrawRectangle(layout.x[i] - extent.x / 2 - 1, textY, extent.x + 2, extent.y);
        drawTextCentred(dc, text, layout.x[i], textY);
    }
}

// The title, and the legend beneath it: each series, then the band.
void drawHeading(wxDC& dc, const WorksheetTrend_t& trend) {
    wxFont font = dc.GetFont();
    wxCoord row = dc.GetCharHeight();
    dc.SetTextForeground(ink);
    dc.SetFont(font.Bold());
    dc.DrawText(chartTitle, pad, pad);
    dc.SetFont(font);
    int x = pad, y = pad + row + row / 2;
    for (const Series& series : seriesRules) {
        dc.SetPen(wxPen(series.colour, lineWidth));
        dc.DrawLine(x, y, x + 4 * pointSize, y);
        drawPoint(dc, series, x + 2 * pointSize, y);
        dc.SetTextForeground(series.colour);
        dc.DrawText(series.name, x + 5 * pointSize, y - row / 2);
        x += 5 * pointSize + dc.GetTextExtent(series.name).x + 2 * pad;
    }
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(chartMarkColour));
    dc.DrawRectangle(x, y - row / 2, 4 * pointSize, row);
    dc.SetTextForeground(ink);
    dc.DrawText(wxString::Format("Final year %ld", trend.finalYear), x + 5 * pointSize, y - row / 2);
}

// The final years beneath the grid, the chosen one in bold, and the notes.
void drawFoot(wxDC& dc, const ChartLayout& layout, const WorksheetTrend_t& trend) {
    wxFont font = dc.GetFont();
    wxCoord row = dc.GetCharHeight();
    int y = layout.plot.y + layout.plot.height + row + pointSize + 2;
    dc.SetTextForeground(ink);
    for (size_t i = 0; i < trend.points.size(); ++i) {
        if (!layout.labelled[i]) continue;
        dc.SetFont(layout.x[i] == layout.markX ? font.Bold() : font);
        drawTextCentred(dc, yearText(trend.points[i].finalYear), layout.x[i], y);
    }
    dc.SetFont(font);
    if (trend.points.empty())
        drawTextCentred(dc, noPoints, layout.plot.x + layout.plot.width / 2, layout.plot.y + layout.plot.height / 2);
    y += row + pad;
    for (const wxString& note : layout.notes) {
        dc.DrawText(note, pad, y);
        y += row;
    }
}

} // namespace

const wxColour chartMarkColour(255, 236, 168);

wxColour chartPartColour(WorksheetPart_t part) {
    return seriesRules[part < WorksheetPartCount ? part : WorksheetPartII].colour;
}

ChartScale chartScale(long lowest, long highest) {
    lowest = std::clamp(lowest, -largestPercent, largestPercent);
    highest = std::clamp(highest, lowest, largestPercent);
    // Steps of 1, 2 and 5 times a power of ten, from 10%.
    for (long step = tenPercent;; step *= 10) {
        for (long times : {1, 2, 5}) {
            long bottom = floorDiv(std::min(lowest, 0L), step * times) * step * times;
            long top = std::max((floorDiv(highest, step * times) + 1) * step * times,
                                (floorDiv(fortyPercent - 1, step * times) + 1) * step * times);
            if ((top - bottom) / (step * times) <= mostSteps) return {bottom, top, step * times};
        }
    }
}

int ChartLayout::y(double hundredths) const {
    double share = (hundredths - scale.bottom) / static_cast<double>(scale.top - scale.bottom);
    return plot.y + plot.height - static_cast<int>(std::lround(share * plot.height));
}

ChartLayout chartDraw(wxDC& dc, const wxSize& size, const WorksheetTrend_t& trend) {
    dc.SetFont(*wxNORMAL_FONT);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(paper));
    dc.DrawRectangle(0, 0, size.x, size.y);
    ChartLayout layout = place(dc, size, trend);
    drawGrid(dc, layout);
    for (const Series& series : seriesRules) drawLine(dc, layout, trend, series);
    for (int which = 0; which < seriesCount; ++which) drawPoints(dc, layout, trend, which);
    drawHeading(dc, trend);
    drawFoot(dc, layout, trend);
    return layout;
}

ChartFileType_t chartFileTypeOf(const wxString& path) {
    wxString extension = wxFileName(path).GetExt();
    for (unsigned type = 0; type < ChartFileTypeCount; ++type)
        if (extension.IsSameAs(fileTypes[type].extension, false)) return static_cast<ChartFileType_t>(type);
    return ChartFileTypeCount;
}

namespace {

// The chart as a PNG file: drawn into a bitmap through a graphics context.
bool pngBytes(const wxSize& size, const WorksheetTrend_t& trend, std::string& bytes) {
    wxBitmap picture(size.x, size.y, 24);
    {
        wxMemoryDC memory(picture);
        wxGCDC dc(memory);
        chartDraw(dc, size, trend);
    }
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
    wxMemoryOutputStream out;
    if (!picture.ConvertToImage().SaveFile(out, wxBITMAP_TYPE_PNG)) return false;
    bytes.resize(out.GetSize());
    return out.CopyTo(&bytes[0], bytes.size()) == bytes.size();
}

// The chart as an SVG file: the toolkit's SVG device context writes only to
// a file, so it draws into a temporary one, which is read back.
bool svgBytes(const wxSize& size, const WorksheetTrend_t& trend, std::string& bytes) {
    wxString temporary = wxFileName::CreateTempFileName("quindle-chart");
    if (temporary.empty()) return false;
    bool drawn = false;
    {
        // The title goes into the file as it is: it must need no escaping.
        wxSVGFileDC dc(temporary, size.x, size.y, 96, "Support Trend");
        if (dc.IsOk()) {
            chartDraw(dc, size, trend);
            drawn = true;
        }
    }
    std::ifstream in(temporary.fn_str(), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    drawn = drawn && !in.bad() && !bytes.empty();
    in.close();
    wxRemoveFile(temporary);
    return drawn;
}

} // namespace

bool chartFileBytes(ChartFileType_t type, const wxSize& size, const WorksheetTrend_t& trend, std::string& bytes) {
    wxLogNull quiet; // a failure is told by the caller, once
    wxSize whole(std::max(size.x, 1), std::max(size.y, 1));
    switch (type) {
    case ChartFilePng: return pngBytes(whole, trend, bytes);
    case ChartFileSvg: return svgBytes(whole, trend, bytes);
    default: return false;
    }
}

// The window the chart is drawn in; it draws the whole chart again whenever
// its size changes.
class ChartCanvas : public wxWindow {
public:
    ChartCanvas(wxWindow* pParent, const WorksheetTrend_t& trend)
        : wxWindow(pParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE), trend(trend) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &ChartCanvas::OnPaint, this);
    }

    ChartLayout drawn; // by the last drawing

private:
    void OnPaint(wxPaintEvent&) {
        wxPaintDC window(this);
        wxGCDC dc(window);
        drawn = chartDraw(dc, GetClientSize(), trend);
    }

    const WorksheetTrend_t& trend;
};

namespace {

const MenuEntry chartMenu[] = {
    {CommandSaveChart, "&Save Chart...\tCtrl-S", "Save the chart as a PNG image or an SVG drawing"},
    {0, nullptr, nullptr},
    {wxID_CLOSE, "&Close\tCtrl-W", "Close the chart"},
};

} // namespace

SupportTrend::SupportTrend(wxWindow* pParent)
    : wxFrame(pParent, wxID_ANY, "Support Trend", wxDefaultPosition, wxSize(860, 600)), shown{-1, {}, {}},
      pCanvas(nullptr) {
    wxMenuBar* pMenus = new wxMenuBar;
    pMenus->Append(menuOf(chartMenu), "&File");
    SetMenuBar(pMenus);
    Bind(wxEVT_MENU, &SupportTrend::OnSaveChart, this, CommandSaveChart);
    Bind(wxEVT_MENU, &SupportTrend::OnClose, this, wxID_CLOSE);

    pCanvas = new ChartCanvas(this, shown);
    wxBoxSizer* pSizer = new wxBoxSizer(wxVERTICAL);
    pSizer->Add(pCanvas, 1, wxEXPAND);
    SetSizer(pSizer);
    SetMinSize(wxSize(560, 400)); // the headroom lines fit across
    rememberedSizeOf(this, "Chart", wxGetClientDisplayRect().GetSize());
    CentreOnParent();
}

void SupportTrend::showTrend(const WorksheetTrend_t& trend, const wxString& folder) {
    shown = trend;
    saveFolder = folder;
    pCanvas->Refresh();
}

wxWindow* SupportTrend::canvas() const { return pCanvas; }

const ChartLayout& SupportTrend::drawnLayout() const { return pCanvas->drawn; }

void SupportTrend::OnClose(wxCommandEvent&) { Close(); }

void SupportTrend::OnSaveChart(wxCommandEvent&) {
    wxString wildcard;
    for (const FileTypeRule& type : fileTypes) wildcard += (wildcard.empty() ? "" : "|") + wxString(type.filter);
    wxFileDialog dialog(this, _("Save chart file"), saveFolder,
                        wxString::Format("support-trend-%ld.png", shown.finalYear), wildcard,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return;
    wxString path = dialog.GetPath();
    ChartFileType_t type = chartFileTypeOf(path);
    if (type == ChartFileTypeCount) {
        // A name without a type of its own takes that of the filter chosen,
        // and its extension; the dialog asked about the name without it.
        int filter = dialog.GetFilterIndex();
        type = filter >= 0 && filter < static_cast<int>(ChartFileTypeCount) ? static_cast<ChartFileType_t>(filter)
                                                                            : ChartFilePng;
        path += wxString(".") + fileTypes[type].extension;
        wxString question = wxString::Format("A file named \"%s\" already exists. Do you want to replace it?",
                                             wxFileName(path).GetFullName());
        if (wxFileExists(path) && !dialogsConfirmed(this, question)) return;
    }
    saveChart(path, type);
}

bool SupportTrend::saveChart(const wxString& path, ChartFileType_t type) {
    std::string bytes;
    if (!chartFileBytes(type, pCanvas->GetClientSize(), shown, bytes)) {
        wxMessageDialog box(this, wxString::Format("Cannot draw the chart file \"%s\"", path), "Save Chart",
                            wxOK | wxICON_ERROR);
        box.SetExtendedMessage("The picture could not be made in memory or in a temporary file.");
        box.ShowModal();
        return false;
    }
    return dialogsSaveFile(this, "Save Chart", "chart", path, bytes);
}
