// The Support Trend chart under Xvfb: the window shows the trend of the
// last calculation, is drawn again at every new size and after every
// Calculate, and saves what it shows as PNG and SVG files that load; its
// drawing leaves a gap where a percentage is not defined and keeps every
// point and text inside the picture.
#include <wx/dc.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/spinctrl.h>
#include <wx/xml/xml.h>

#include <cerrno>
#include <cstring>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

#include <gtk/gtk.h>

#include "chart.h"
#include "analysis.h"
#include "identifiers.h"
#include "mainframe.h"
#include "window_support.h"
#include "worksheet.h"

namespace {

// trend_gap.tsv: amounts in 2014, 2015, 2021 and 2022, so the final years
// 2014 to 2022, and nothing at all in the five years of 2020.
constexpr long firstYearCharted = 2014, gapYear = 2020, lastYearCharted = 2022;
constexpr int pngFilter = 0, svgFilter = 1;

// The chart window open on the screen, or null.
SupportTrend* openChart() {
    for (wxWindow* pWindow : wxTopLevelWindows)
        if (SupportTrend* pChart = dynamic_cast<SupportTrend*>(pWindow))
            if (!pChart->IsBeingDeleted()) return pChart;
    return nullptr;
}

// Runs a menu command of the chart window.
void chartCommand(SupportTrend* pChart, int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(pChart);
    pChart->GetEventHandler()->ProcessEvent(event);
    settle();
}

// Where chartDraw puts things for trend at size, drawn as the PNG file is.
ChartLayout layoutFor(const wxSize& size, const WorksheetTrend_t& trend) {
    wxBitmap picture(size.x, size.y, 24);
    wxMemoryDC memory(picture);
    wxGCDC dc(memory);
    return chartDraw(dc, size, trend);
}

size_t pointOf(const WorksheetTrend_t& trend, long year) {
    for (size_t i = 0; i < trend.points.size(); ++i)
        if (trend.points[i].finalYear == year) return i;
    ADD_FAILURE() << "no point of " << year;
    return 0;
}

// Whether the pixel at (x, y) has nearly colour (smoothing aside).
bool near(const wxImage& image, int x, int y, const wxColour& colour) {
    const int slack = 24;
    return std::abs(image.GetRed(x, y) - colour.Red()) <= slack &&
           std::abs(image.GetGreen(x, y) - colour.Green()) <= slack &&
           std::abs(image.GetBlue(x, y) - colour.Blue()) <= slack;
}

// Whether some pixel of column x from row top to row bottom has nearly colour.
bool columnHas(const wxImage& image, int x, int top, int bottom, const wxColour& colour) {
    for (int y = std::max(top, 0); y <= std::min(bottom, image.GetHeight() - 1); ++y)
        if (near(image, x, y, colour)) return true;
    return false;
}

const WorksheetCell_t& percentOf(const WorksheetTrendPoint_t& point, WorksheetPart_t part) {
    return part == WorksheetPartII ? point.partII14 : point.partIII15;
}

wxString cellText(const WorksheetCell_t& cell) {
    char text[64];
    return worksheetCellText(text, sizeof text, cell);
}

std::vector<wxString> headroomTexts(const WorksheetTrend_t& trend) {
    std::vector<wxString> texts;
    char text[256];
    for (const WorksheetHeadroom_t& headroom : trend.headroom)
        texts.push_back(worksheetHeadroomText(text, sizeof text, headroom));
    return texts;
}

// The text of every text element under node, in document order.
void collectTexts(const wxXmlNode* pNode, std::vector<wxString>& texts) {
    for (const wxXmlNode* pChild = pNode->GetChildren(); pChild != nullptr; pChild = pChild->GetNext()) {
        if (pChild->GetType() == wxXML_ELEMENT_NODE && pChild->GetName() == "text")
            texts.push_back(pChild->GetNodeContent());
        collectTexts(pChild, texts);
    }
}

// Whether the chart is drawn, within a second or two, so that holds(its
// layout): the toolkit draws when the screen is next updated.
template <class Holds> bool drawnWith(SupportTrend* pChart, Holds holds) {
    for (int wait = 0; wait < 200 && !holds(pChart->drawnLayout()); ++wait) {
        settle();
        wxMilliSleep(10);
    }
    return holds(pChart->drawnLayout());
}

bool drawnAt(SupportTrend* pChart, const wxSize& size) {
    return drawnWith(pChart, [&](const ChartLayout& drawn) { return drawn.size == size; });
}

// The first bytes of a PNG file.
const std::string pngSignature = "\x89PNG\r\n\x1a\n";

class ChartTest : public WindowTest {
protected:
    // Types year into the year box and calculates, as the user does.
    void calculateFor(long year) {
        wxSpinCtrl* pYear = childWithId<wxSpinCtrl>(pFrame, ControlFinalYear);
        gtk_entry_set_text(GTK_ENTRY(pYear->GetHandle()), wxString::Format("%ld", year).utf8_str());
        command(CommandCalculate);
        ASSERT_EQ(settings.finalYear, year);
    }

    // The lists read and calculated for the last year charted, the chart open.
    SupportTrend* chartOfTheFixture() {
        readFile(fixture("trend_gap.tsv"));
        calculateFor(lastYearCharted);
        command(CommandSupportTrend);
        return openChart();
    }

    // Saves the chart through its save dialog as path, the filter chosen
    // first; a message box that follows, when answer is not 0, is answered
    // with it.
    void saveAs(SupportTrend* pChart, const std::string& path, int filter = -1, int answer = 0) {
        dialogs.seen.clear();
        dialogs.answerFile(path, filter);
        if (answer != 0) dialogs.answerMessage(answer);
        chartCommand(pChart, CommandSaveChart);
    }
};

} // namespace

// The chart shows the trend of the year last calculated; it follows the
// window's size and the next Calculate; it is one window, opened again
// after it was closed.
TEST_F(ChartTest, ChartFollowsItsSizeAndEveryCalculation) {
    wxMenuBar* pMenus = pFrame->GetMenuBar();
    EXPECT_FALSE(pMenus->IsEnabled(CommandSupportTrend)) << "nothing calculated to chart";
    SupportTrend* pChart = chartOfTheFixture();
    ASSERT_NE(pChart, nullptr);
    EXPECT_EQ(pChart->GetTitle(), "Support Trend");
    EXPECT_TRUE(pChart->IsShown());
    command(CommandSupportTrend);
    EXPECT_EQ(openChart(), pChart) << "the chart already open comes forward";

    const WorksheetTrend_t& trend = pChart->trend();
    WorksheetTrend_t expected = worksheetTrend(lastYearCharted, settings.firstYear);
    EXPECT_EQ(trend.finalYear, lastYearCharted);
    ASSERT_EQ(trend.points.size(), static_cast<size_t>(lastYearCharted - firstYearCharted + 1));
    for (size_t i = 0; i < trend.points.size(); ++i) {
        SCOPED_TRACE(trend.points[i].finalYear);
        EXPECT_EQ(trend.points[i].finalYear, expected.points[i].finalYear);
        for (WorksheetPart_t part : {WorksheetPartII, WorksheetPartIII}) {
            EXPECT_EQ(percentOf(trend.points[i], part).kind, percentOf(expected.points[i], part).kind);
            EXPECT_EQ(percentOf(trend.points[i], part).value, percentOf(expected.points[i], part).value);
        }
    }
    EXPECT_EQ(percentOf(trend.points[pointOf(trend, gapYear)], WorksheetPartII).kind, CellEmpty);

    ASSERT_TRUE(drawnAt(pChart, pChart->canvas()->GetClientSize()));
    ChartLayout first = pChart->drawnLayout();
    ASSERT_EQ(first.x.size(), trend.points.size());
    EXPECT_EQ(first.markX, first.x[pointOf(trend, lastYearCharted)]);
    EXPECT_EQ(first.notes, headroomTexts(expected)) << "the headroom of both Parts beneath the chart";

    // Larger, then smaller than at first.
    for (wxSize change : {wxSize(240, 160), wxSize(-340, -220)}) {
        SCOPED_TRACE(testing::Message() << "by " << change.x << " x " << change.y);
        wxSize before = pChart->canvas()->GetClientSize();
        pChart->SetSize(pChart->GetSize() + change);
        wxSize size = pChart->canvas()->GetClientSize();
        ASSERT_EQ(size, before + change);
        EXPECT_TRUE(drawnAt(pChart, size)) << "drawn again at the new size";
        const ChartLayout& resized = pChart->drawnLayout();
        EXPECT_EQ(resized.plot.width - first.plot.width, size.x - first.size.x) << "the grid takes the new width";
        EXPECT_EQ(resized.plot.height - first.plot.height, size.y - first.size.y);
        ChartLayout bitmap = layoutFor(size, pChart->trend());
        EXPECT_EQ(resized.plot, bitmap.plot) << "the window draws as the PNG file does";
        EXPECT_EQ(resized.x, bitmap.x);
    }

    ChartLayout before = pChart->drawnLayout();
    calculateFor(2021);
    EXPECT_EQ(pChart->trend().finalYear, 2021);
    EXPECT_TRUE(drawnWith(pChart, [&](const ChartLayout& drawn) { return drawn.markX != before.markX; }));
    EXPECT_EQ(pChart->drawnLayout().markX, before.x[pointOf(trend, 2021)]) << "the mark moves to the year calculated";
    EXPECT_EQ(pChart->drawnLayout().notes, headroomTexts(worksheetTrend(2021, settings.firstYear)));

    chartCommand(pChart, wxID_CLOSE);
    EXPECT_EQ(openChart(), nullptr);
    calculateFor(lastYearCharted); // with the chart gone
    command(CommandSupportTrend);
    ASSERT_NE(openChart(), nullptr);
    EXPECT_EQ(openChart()->trend().finalYear, lastYearCharted);
}

// The PNG file is the picture of the window: each Part's points where the
// percentages put them, nothing in the column of a year whose percentages
// are not defined (no zero and no line across it), the chosen year's band
// behind its column; after another Calculate the band has moved.  The SVG
// file is well-formed XML holding every text of the chart.
TEST_F(ChartTest, SavedFilesHoldThePictureOfTheWindow) {
    SupportTrend* pChart = chartOfTheFixture();
    ASSERT_NE(pChart, nullptr);
    settle();
    TemporaryFolder folder;
    std::string png = folder.path + "/chart.png";
    saveAs(pChart, png);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    const SeenDialog& dialog = dialogs.seen[0];
    expectSaveDialog(dialog, "Save chart file", fixture("trend_gap.tsv"), "support-trend-2022.png");
    EXPECT_TRUE(dialog.wildcard.Contains("*.png") && dialog.wildcard.Contains("*.svg")) << dialog.wildcard;

    wxImage image;
    ASSERT_TRUE(image.LoadFile(png, wxBITMAP_TYPE_PNG));
    wxSize size = pChart->canvas()->GetClientSize();
    ASSERT_EQ(image.GetSize(), size) << "the chart as the window shows it";
    const WorksheetTrend_t& trend = pChart->trend();
    ChartLayout layout = layoutFor(size, trend);
    int top = layout.plot.y, bottom = layout.plot.y + layout.plot.height;
    for (size_t i = 0; i < trend.points.size(); ++i) {
        for (WorksheetPart_t part : {WorksheetPartII, WorksheetPartIII}) {
            SCOPED_TRACE(testing::Message() << trend.points[i].finalYear << " Part " << part);
            const WorksheetCell_t& percent = percentOf(trend.points[i], part);
            if (percent.kind == CellPercent)
                EXPECT_TRUE(near(image, layout.x[i], layout.y(percent.value), chartPartColour(part)));
            else
                EXPECT_FALSE(columnHas(image, layout.x[i], top, bottom, chartPartColour(part)));
        }
    }
    int gap = layout.x[pointOf(trend, gapYear)], marked = layout.markX;
    EXPECT_TRUE(near(image, marked, bottom - 3, chartMarkColour));
    EXPECT_FALSE(near(image, gap, bottom - 3, chartMarkColour));

    calculateFor(2021);
    saveAs(pChart, folder.path + "/moved.png");
    ASSERT_TRUE(image.LoadFile(folder.path + "/moved.png", wxBITMAP_TYPE_PNG));
    int moved = layout.x[pointOf(trend, 2021)];
    EXPECT_TRUE(near(image, moved, bottom - 3, chartMarkColour));
    EXPECT_FALSE(near(image, marked, bottom - 3, chartMarkColour));

    std::string svg = folder.path + "/chart.svg";
    saveAs(pChart, svg);
    wxXmlDocument document;
    ASSERT_TRUE(document.Load(svg)) << "well-formed XML";
    ASSERT_EQ(document.GetRoot()->GetName(), "svg");
    EXPECT_EQ(document.GetRoot()->GetAttribute("viewBox"), wxString::Format("0 0 %d %d", size.x, size.y));
    std::vector<wxString> texts;
    collectTexts(document.GetRoot(), texts);
    std::vector<wxString> wanted = {"Public support by final year", "33 1/3%", "10%", "Final year 2021"};
    for (const WorksheetTrendPoint_t& point : pChart->trend().points) {
        wanted.push_back(wxString::Format("%ld", point.finalYear));
        for (WorksheetPart_t part : {WorksheetPartII, WorksheetPartIII})
            if (percentOf(point, part).kind == CellPercent) wanted.push_back(cellText(percentOf(point, part)));
    }
    for (const wxString& note : headroomTexts(pChart->trend())) wanted.push_back(note);
    for (const wxString& text : wanted) EXPECT_TRUE(hasLine(texts, text)) << "no text \"" << text << "\"";
}

// A name's own extension gives the file type; a name without one takes
// the type of the filter chosen, and its extension.
TEST_F(ChartTest, SaveChartTakesTheTypeFromTheNameOrElseTheFilter) {
    SupportTrend* pChart = chartOfTheFixture();
    ASSERT_NE(pChart, nullptr);
    TemporaryFolder folder;
    struct Case {
        const char* name;    // typed in the dialog
        int filter;          // chosen in it
        const char* written; // the file written
        bool png;            // a PNG file, else an SVG file
    } cases[] = {
        {"a.png", svgFilter, "a.png", true},
        {"b.SVG", pngFilter, "b.SVG", false},
        {"c", svgFilter, "c.svg", false},
        {"d", pngFilter, "d.png", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        saveAs(pChart, folder.path + "/" + c.name, c.filter);
        EXPECT_EQ(dialogs.seen.size(), 1u) << "no question, no error";
        std::string bytes = fileText(folder.path + "/" + c.written);
        if (c.png) {
            EXPECT_EQ(bytes.substr(0, pngSignature.size()), pngSignature);
        } else {
            wxXmlDocument document;
            EXPECT_TRUE(document.Load(folder.path + "/" + c.written));
            EXPECT_EQ(document.IsOk() ? document.GetRoot()->GetName() : "", "svg");
        }
        if (std::string(c.name) != c.written) {
            EXPECT_FALSE(wxFileExists(folder.path + "/" + c.name)) << "nothing under the name as typed";
        }
    }
}

// The extension added to a name asks before it replaces a file of that name.
TEST_F(ChartTest, ExtensionAddedAsksBeforeReplacing) {
    SupportTrend* pChart = chartOfTheFixture();
    ASSERT_NE(pChart, nullptr);
    TemporaryFolder folder;
    std::string older = folder.write("e.png", "an older file");
    saveAs(pChart, folder.path + "/e", pngFilter, wxID_CANCEL);
    ASSERT_EQ(dialogs.seen.size(), 2u);
    EXPECT_EQ(dialogs.seen[1].message, "A file named \"e.png\" already exists. Do you want to replace it?");
    EXPECT_EQ(dialogs.seen[1].style & (wxOK | wxCANCEL | wxCANCEL_DEFAULT), wxOK | wxCANCEL | wxCANCEL_DEFAULT);
    EXPECT_EQ(fileText(older), "an older file") << "Cancel keeps it";

    saveAs(pChart, folder.path + "/e", pngFilter, wxID_OK);
    EXPECT_EQ(fileText(older).substr(0, pngSignature.size()), pngSignature);
}

TEST_F(ChartTest, SaveChartThatFailsSaysWhereAndWhy) {
    SupportTrend* pChart = chartOfTheFixture();
    ASSERT_NE(pChart, nullptr);
    TemporaryFolder folder;
    struct Case {
        std::string path;
        const char* what;
        int error;
    } cases[] = {
        {folder.path + "/folder.png", "Cannot open the chart file", EISDIR},
        {folder.path + "/full.svg", "Cannot write the chart file", ENOSPC},
    };
    ASSERT_EQ(mkdir(cases[0].path.c_str(), 0700), 0);
    ASSERT_EQ(symlink("/dev/full", cases[1].path.c_str()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        saveAs(pChart, c.path, -1, wxID_OK);
        ASSERT_EQ(dialogs.seen.size(), 2u);
        const SeenDialog& box = dialogs.seen[1];
        EXPECT_EQ(box.caption, "Save Chart");
        EXPECT_EQ(box.message, wxString::Format("%s \"%s\"", c.what, c.path));
        EXPECT_EQ(box.extended, wxString(std::strerror(c.error)));
        EXPECT_TRUE(box.style & wxICON_ERROR);
    }
}

// With no amount in the lists the chart has no point, and says so beneath
// in the headroom lines; Start Over closes it with the table it showed.
TEST_F(ChartTest, EmptyTableAndStartOver) {
    dialogs.answerMessage(wxID_OK); // no list read: calculate all the same
    command(CommandCalculate);
    command(CommandSupportTrend);
    SupportTrend* pChart = openChart();
    ASSERT_NE(pChart, nullptr);
    settle();
    EXPECT_TRUE(pChart->trend().points.empty());
    EXPECT_TRUE(pChart->drawnLayout().x.empty());
    EXPECT_EQ(pChart->drawnLayout().markX, -1);
    EXPECT_EQ(pChart->drawnLayout().notes, headroomTexts(pChart->trend()));

    dialogs.answerMessage(wxID_OK);
    command(CommandStartOver);
    EXPECT_EQ(openChart(), nullptr);
    EXPECT_FALSE(pFrame->GetMenuBar()->IsEnabled(CommandSupportTrend));
}

// The chart shows what the report shows: a first year after the final year,
// which the calculation leaves out, is left out of the chart too; Reload
// Lists redraws the chart from the lists read again instead of closing it.
TEST_F(ChartTest, ChartTakesTheYearsOfTheReportAndOutlivesAReload) {
    readFile(fixture("trend_gap.tsv"));
    tick(childWithId<wxCheckBox>(pFrame, ControlFirstYearUnknown), false);
    spin(childWithId<wxSpinCtrl>(pFrame, ControlFinalYear), static_cast<int>(lastYearCharted));
    // As --firstYear leaves it: the box itself takes no year after the final year.
    settings.firstYear = lastYearCharted + 3;
    calculateFor(lastYearCharted);
    ASSERT_EQ(settings.firstYear, lastYearCharted + 3) << "the control keeps the year for the next calculation";
    // The boxes of Part II by final year, where the first year shows.
    auto boxes = [](const WorksheetTrend_t& trend) {
        std::vector<FormLine_t> lines;
        for (const WorksheetTrendPoint_t& point : trend.points) lines.push_back(point.partIIbox);
        return lines;
    };
    WorksheetTrend_t reported = worksheetTrend(lastYearCharted, -1);
    ASSERT_NE(boxes(reported), boxes(worksheetTrend(lastYearCharted, lastYearCharted + 3)))
        << "the fixture tells the two first years apart";
    command(CommandSupportTrend);
    SupportTrend* pChart = openChart();
    ASSERT_NE(pChart, nullptr);
    EXPECT_EQ(boxes(pChart->trend()), boxes(reported));
    EXPECT_EQ(headroomTexts(pChart->trend()), headroomTexts(reported));

    command(CommandReload);
    ASSERT_EQ(openChart(), pChart) << "the chart stays open";
    EXPECT_EQ(boxes(pChart->trend()), boxes(reported));
    EXPECT_EQ(pChart->trend().points.size(), reported.points.size());
}

// The vertical scale: whole steps from 0% or below to above the highest
// percentage, never below 40%, at most ten steps.
TEST(ChartScale, HoldsEveryPercentageInTenStepsAtMost) {
    struct Case {
        long lowest, highest; // hundredths of a percent
        ChartScale scale;
    } cases[] = {
        {0, 0, {0, 4000, 1000}},                 // nothing: up to 40%
        {0, 5576, {0, 6000, 1000}},              // 55.76%
        {0, 4000, {0, 5000, 1000}},              // a step above 40% exactly
        {0, 9999, {0, 10000, 1000}},             // ten steps
        {0, 10000, {0, 12000, 2000}},            // eleven would be too many
        {-500, 3000, {-1000, 4000, 1000}},       // a negative percentage
        {0, 123456, {0, 140000, 20000}},         // 1,234.56%
        {-30000, 20000, {-30000, 30000, 10000}}, // both ways
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lowest << " to " << c.highest);
        ChartScale scale = chartScale(c.lowest, c.highest);
        EXPECT_EQ(scale.bottom, c.scale.bottom);
        EXPECT_EQ(scale.top, c.scale.top);
        EXPECT_EQ(scale.step, c.scale.step);
    }
    // Percentages far beyond any chart are drawn at its edge, and the
    // scale stays within ten steps.
    ChartScale wide = chartScale(-(1L << 62), 1L << 62);
    EXPECT_LE((wide.top - wide.bottom) / wide.step, 10);
    EXPECT_LT(wide.bottom, 0);
    EXPECT_GT(wide.top, 0);
}

// Any trend keeps its points inside the grid in year order and its texts
// apart: every year's texts while they fit, else every so many years',
// the chosen year's among them.
TEST(ChartLayout, KeepsPointsInsideAndTextsApart) {
    struct Case {
        const char* what;
        long firstYear, years, finalYear;
        long partII, partIII; // hundredths of the first year; each later year one percent more
        bool allLabelled;
    } cases[] = {
        {"one year", 2025, 1, 2025, 4047, 3491, true},
        {"seven years", 2019, 7, 2025, 5576, 5216, true},
        {"the chosen year not charted", 2019, 7, 2030, 5576, 5216, true},
        {"below zero and above a hundred", 2019, 7, 2023, -2500, 15000, true},
        {"every year lists can fill", 1970, 186, 2025, 1000, 3000, false},
    };
    wxBitmap picture(900, 600, 24);
    wxMemoryDC memory(picture);
    wxGCDC dc(memory);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorksheetTrend_t trend = {c.finalYear, {}, {}};
        for (long i = 0; i < c.years; ++i)
            trend.points.push_back({c.firstYear + i,
                                    {CellPercent, c.partII + 100 * i},
                                    FormLineII16a,
                                    {CellPercent, c.partIII + 100 * i},
                                    {CellPercent, 0},
                                    FormLineIII19a});
        ChartLayout layout = chartDraw(dc, picture.GetSize(), trend);
        const wxRect& plot = layout.plot;
        ASSERT_EQ(layout.x.size(), trend.points.size());
        for (size_t i = 0; i < layout.x.size(); ++i) {
            EXPECT_GE(layout.x[i], plot.x);
            EXPECT_LE(layout.x[i], plot.x + plot.width);
            if (i > 0) {
                EXPECT_GT(layout.x[i], layout.x[i - 1]);
            }
            for (WorksheetPart_t part : {WorksheetPartII, WorksheetPartIII}) {
                int y = layout.y(percentOf(trend.points[i], part).value);
                EXPECT_GE(y, plot.y);
                EXPECT_LE(y, plot.y + plot.height);
            }
        }
        bool charted = c.finalYear < c.firstYear + c.years;
        EXPECT_EQ(layout.markX, charted ? layout.x[c.finalYear - c.firstYear] : -1);
        if (charted) {
            EXPECT_TRUE(layout.labelled[c.finalYear - c.firstYear]);
        }
        int widest = 0, lastLabelled = -1000000;
        bool all = true;
        for (const WorksheetTrendPoint_t& point : trend.points)
            for (WorksheetPart_t part : {WorksheetPartII, WorksheetPartIII})
                widest = std::max(widest, dc.GetTextExtent(cellText(percentOf(point, part))).x);
        for (size_t i = 0; i < layout.x.size(); ++i) {
            all = all && layout.labelled[i];
            if (!layout.labelled[i]) continue;
            EXPECT_GE(layout.x[i] - lastLabelled, widest) << "texts of " << trend.points[i].finalYear;
            lastLabelled = layout.x[i];
        }
        EXPECT_EQ(all, c.allLabelled);
    }
}
