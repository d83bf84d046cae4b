// The worksheet's settings in the control panel (the worksheet check box,
// the first year with its "Unknown" state, the month in which the tax year
// begins, the Part of Schedule A, whole dollars), File > Save Worksheet as
// CSV, File > Last Year's Worksheet CSV and File > Save Schedule B
// Contributors.
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/cmdline.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <functional>
#include <fstream>

#include <gtk/gtk.h>

#include "analysis.h"
#include "formoptions.h"
#include "identifiers.h"
#include "mainframe.h"
#include "scheduleb.h"
#include "textpanel.h"
#include "bridge.h"
#include "window_support.h"
#include "worksheet.h"
#include "ziparchive.h"

namespace {

// month: 1 to 12.
void chooseMonth(wxChoice* pChoice, int month) { choose(pChoice, month - 1); }

// Chooses the Part by its label.
void choosePart(wxChoice* pChoice, const wxString& label) {
    int row = pChoice->FindString(label);
    ASSERT_NE(row, wxNOT_FOUND) << label;
    choose(pChoice, row);
}

bool hasRowStarting(const std::vector<wxString>& rows, const wxString& start, const wxString& part) {
    for (const wxString& row : rows)
        if (row.StartsWith(start) && row.Contains(part)) return true;
    return false;
}

const wxString worksheetHeading = "! SCHEDULE A WORKSHEET: Part II and Part III by the rules of the IRS instructions";
const wxString partIIHeading = "! SCHEDULE A WORKSHEET: Part II by the rules of the IRS instructions";
const wxString partIIIHeading = "! SCHEDULE A WORKSHEET: Part III by the rules of the IRS instructions";
const wxString wholeDollarsLine =
    "! In whole dollars, as the return is filed: each amount of the lists summed to the cent, then rounded to the "
    "dollar (50 cents and more away from zero); every total the sum of the figures shown.  The statements give each "
    "name's amounts in cents; their line rounds the sum.";
const wxString firstYearNotGiven =
    "! The first year as a section 501(c)(3) organization is not given: boxes 13 and 14 are left unchecked.";

class WorksheetControlsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        findControls();
    }
    void findControls() {
        pWorksheet = childWithId<wxCheckBox>(pFrame, ControlWorksheet);
        pUnknown = childWithId<wxCheckBox>(pFrame, ControlFirstYearUnknown);
        pFirstYear = childWithId<wxSpinCtrl>(pFrame, ControlFirstYear);
        pMonth = childWithId<wxChoice>(pFrame, ControlFiscalStart);
        pFinalYear = childWithId<wxSpinCtrl>(pFrame, ControlFinalYear);
        pPart = childWithId<wxChoice>(pFrame, ControlPart);
        pWholeDollars = childWithId<wxCheckBox>(pFrame, ControlWholeDollars);
    }
    // A new main window over the core as it stands, as at program start.
    void newMainWindow() {
        pFrame->Destroy();
        settle();
        openMainWindow();
        findControls();
    }
    // The report of one Calculate, alone.
    std::vector<wxString> calculated() {
        pFrame->pReportPanel->clear();
        command(CommandCalculate);
        return reportLines();
    }

    wxCheckBox* pWorksheet = nullptr;
    // The answer line above the report: the one label that begins with the
    // final year.
    wxString summaryText() const {
        std::vector<wxWindow*> windows = {pFrame};
        for (size_t i = 0; i < windows.size(); ++i) {
            for (wxWindow* pChild : windows[i]->GetChildren()) windows.push_back(pChild);
            auto* pLabel = wxDynamicCast(windows[i], wxStaticText);
            if (pLabel && pLabel->GetLabel().StartsWith("Final year ")) return pLabel->GetLabel();
        }
        return wxEmptyString;
    }
    wxCheckBox* pUnknown = nullptr;
    wxSpinCtrl* pFirstYear = nullptr;
    wxChoice* pMonth = nullptr;
    wxSpinCtrl* pFinalYear = nullptr;
    wxChoice* pPart = nullptr;
    wxCheckBox* pWholeDollars = nullptr;
};

} // namespace

// The controls start as the command line left the core:
// `quindle --form --firstYear=2015 --fiscalStart=7` opens the window with
// them set; without the options, no worksheet, the first year unknown and
// calendar years.
TEST_F(WorksheetControlsTest, ControlsStartFromTheCommandLine) {
    EXPECT_FALSE(pWorksheet->GetValue());
    EXPECT_TRUE(pUnknown->GetValue());
    EXPECT_FALSE(pFirstYear->IsEnabled());
    EXPECT_EQ(pFirstYear->GetValue(), pFinalYear->GetValue()) << "while unknown the box offers the final year";
    EXPECT_EQ(pMonth->GetStringSelection(), "January");
    ASSERT_EQ(pMonth->GetCount(), 12u);
    EXPECT_EQ(pMonth->GetString(11), "December");
    ASSERT_EQ(pPart->GetCount(), 3u);
    EXPECT_EQ(pPart->GetString(0), "Part II: 170(b)(1)(A)(vi)");
    EXPECT_EQ(pPart->GetString(1), "Part III: 509(a)(2)");
    EXPECT_EQ(pPart->GetStringSelection(), "Both");
    EXPECT_FALSE(pWholeDollars->GetValue());

    struct Case {
        std::vector<const char*> arguments;
        bool worksheet;
        long firstYear; // in the core; -1: unknown
        int shownYear;  // in the box
        const char* month;
        const char* part = "Both";
        bool wholeDollars = false;
    } cases[] = {
        {{"--form", "--firstYear=2015", "--fiscalStart=7"}, true, 2015, 2015, "July"},
        {{"--fiscalStart=12"}, false, -1, 2021, "December"},
        {{"--firstYear=1850"}, false, 1850, 1900, "January"}, // kept in the core until the box changes
        // No month is refused; a first year after the final year is kept in
        // the core, the box showing the final year, the latest it takes, and
        // each calculation takes it as not given and says so among the
        // problems (FirstYearAfterTheFinalYearIsAProblemCounted).
        {{"--firstYear=2022", "--fiscalStart=13"}, false, 2022, 2021, "January"},
        {{"--part=II", "--wholeDollars"}, false, -1, 2021, "January", "Part II: 170(b)(1)(A)(vi)", true},
        {{"--part=iii"}, false, -1, 2021, "January", "Part III: 509(a)(2)"},
        {{"--part=IV", "--form"}, true, -1, 2021, "January", "Both"}, // refused: both Parts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        analysisReset();
        settings.finalYear = 2021;
        std::vector<const char*> argv = {"quindle"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        wxCmdLineParser parser(worksheetOptions, static_cast<int>(argv.size()), const_cast<char**>(argv.data()));
        ASSERT_EQ(parser.Parse(false), 0);
        formOptionsApply(parser);
        newMainWindow();
        EXPECT_EQ(pWorksheet->GetValue(), c.worksheet);
        EXPECT_EQ(pUnknown->GetValue(), c.firstYear == -1);
        EXPECT_EQ(pFirstYear->IsEnabled(), c.firstYear != -1);
        EXPECT_EQ(pFirstYear->GetValue(), c.shownYear);
        EXPECT_EQ(settings.firstYear, c.firstYear);
        EXPECT_EQ(pMonth->GetStringSelection(), c.month);
        EXPECT_EQ(pPart->GetStringSelection(), c.part);
        EXPECT_EQ(pWholeDollars->GetValue(), c.wholeDollars);
        EXPECT_EQ(settings.wholeDollars, c.wholeDollars);
    }
}

// Each control reaches the core at once and changes the next Calculate's
// report; the month may change after the lists were read.
TEST_F(WorksheetControlsTest, EachControlChangesTheNextReport) {
    readFile(fixture("fiscal.tsv"));
    spin(pFinalYear, 2022);
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<bool()> inCore;
        std::vector<wxString> rows;                       // in the report
        std::vector<wxString> notRows;                    // not in it
        std::vector<std::pair<wxString, wxString>> years; // a row of donations by year: its start, an amount in it
    } cases[] = {
        {"calendar years, no worksheet",
         [] {},
         [] { return !settings.worksheet; },
         {},
         {worksheetHeading},
         {{"!   2021 ", "$3000.00"}, {"!   2022 ", "$5000.00"}}},
        {"the worksheet",
         [&] { tick(pWorksheet, true); },
         [] { return settings.worksheet; },
         {worksheetHeading, firstYearNotGiven},
         {},
         {}},
        {"a first year",
         [&] {
             tick(pUnknown, false);
             spin(pFirstYear, 2021);
         },
         [] { return settings.firstYear == 2021; },
         {"! Part I line 5, 7 or 8, Part II: check box 13 (First five years) and stop here: the organization qualifies "
          "in its first "
          "five years (the first year is 2021)."},
         {firstYearNotGiven},
         {}},
        {"tax years from July",
         [&] { chooseMonth(pMonth, 7); },
         [] { return settings.fiscalStart == 7; },
         {"! Part I line 10, Part III: check box 14 (First five years) and stop here: the organization qualifies in "
          "its first "
          "five years (the first year is 2021)."},
         {},
         {{"!   2020 ", "$1000.00"}, {"!   2021 ", "$7000.00"}}},
        {"the first year unknown again",
         [&] { tick(pUnknown, true); },
         [] { return settings.firstYear == -1; },
         {firstYearNotGiven},
         {"! Part I line 5, 7 or 8, Part II: check box 13 (First five years) and stop here: the organization qualifies "
          "in its first "
          "five years (the first year is 2021)."},
         {}},
        {"Part II alone",
         [&] { choosePart(pPart, "Part II: 170(b)(1)(A)(vi)"); },
         [] { return settings.parts == SchedulePartII; },
         {partIIHeading},
         {worksheetHeading, partIIIHeading, wholeDollarsLine},
         {}},
        {"Part III alone, in whole dollars",
         [&] {
             choosePart(pPart, "Part III: 509(a)(2)");
             tick(pWholeDollars, true);
         },
         [] { return settings.parts == SchedulePartIII && settings.wholeDollars; },
         {partIIIHeading, wholeDollarsLine},
         {worksheetHeading, partIIHeading},
         {}},
        {"both Parts in cents again",
         [&] {
             choosePart(pPart, "Both");
             tick(pWholeDollars, false);
         },
         [] { return settings.parts == ScheduleBothParts && !settings.wholeDollars; },
         {worksheetHeading},
         {partIIHeading, partIIIHeading, wholeDollarsLine},
         {}},
        {"no worksheet again",
         [&] { tick(pWorksheet, false); },
         [] { return !settings.worksheet; },
         {},
         {worksheetHeading},
         {{"!   2020 ", "$1000.00"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_TRUE(c.inCore()) << "the core has the setting before any calculation";
        std::vector<wxString> report = calculated();
        for (const wxString& row : c.rows) EXPECT_TRUE(hasLine(report, row)) << row;
        for (const wxString& row : c.notRows) EXPECT_FALSE(hasLine(report, row)) << row;
        for (const auto& year : c.years) EXPECT_TRUE(hasRowStarting(report, year.first, year.second)) << year.first;
    }
}

// A first year typed but not yet confirmed is the one calculated; the box
// takes no year after the final year: one typed is brought down to it, and
// a final year chosen below the first year brings the first year down too.
TEST_F(WorksheetControlsTest, FirstYearTypedIsKeptUpToTheFinalYear) {
    readFile(fixture("fiscal.tsv"));
    spin(pFinalYear, 2022);
    tick(pWorksheet, true);
    tick(pUnknown, false);
    EXPECT_EQ(pFirstYear->GetMax(), 2022);
    struct Case {
        const char* typed;
        long calculated; // the first year the worksheet took, kept in the box and the core
    } cases[] = {
        {"2020", 2020}, {"2023", 2022}, {"", 2022}, // an emptied box: the year before stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        gtk_entry_set_text(GTK_ENTRY(pFirstYear->GetHandle()), c.typed);
        std::vector<wxString> report = calculated();
        EXPECT_EQ(pFirstYear->GetValue(), c.calculated);
        EXPECT_EQ(settings.firstYear, c.calculated);
        EXPECT_FALSE(hasLine(report, firstYearNotGiven));
        wxString box = wxString::Format("! Part I line 5, 7 or 8, Part II: check box 13 (First five years) and "
                                        "stop here: the organization qualifies in its first five years (the "
                                        "first year is %ld).",
                                        c.calculated);
        EXPECT_TRUE(hasLine(report, box)) << box;
    }
    spin(pFinalYear, 2021);
    EXPECT_EQ(pFirstYear->GetMax(), 2021);
    EXPECT_EQ(pFirstYear->GetValue(), 2021);
    EXPECT_EQ(settings.firstYear, 2021);
}

// A first year of the command line after the final year is shown in
// Problems seen and counted in the closing lines; the box shows the final
// year, the latest it takes, and the core keeps the year given until the
// box changes.
TEST_F(WorksheetControlsTest, FirstYearAfterTheFinalYearIsAProblemCounted) {
    settings.finalYear = 2022;
    settings.firstYear = 2023;
    settings.worksheet = true;
    newMainWindow();
    readFile(fixture("fiscal.tsv"));
    EXPECT_EQ(pFirstYear->GetValue(), 2022);
    EXPECT_EQ(pFirstYear->GetMax(), 2022);
    command(CommandCalculate);
    const wxString after = "! Argument-Issue: The first year 2023 comes after the final year 2022; the worksheet "
                           "takes it as not given";
    long row = problemRow("The first year 2023 comes after the final year 2022");
    ASSERT_NE(row, -1) << "in Problems seen";
    EXPECT_EQ(problemLines()[static_cast<size_t>(row)], after);
    EXPECT_TRUE(hasLine(reportLines(), "! INFO: 1 Argument issue reading and reporting on donation list(s)."));
    EXPECT_TRUE(hasLine(reportLines(), firstYearNotGiven));
}

// Start Over keeps the worksheet's settings with the final year and the
// message level: they are the user's, not data.
TEST_F(WorksheetControlsTest, StartOverKeepsTheWorksheetSettings) {
    readFile(fixture("fiscal.tsv"));
    tick(pWorksheet, true);
    tick(pUnknown, false);
    spin(pFirstYear, 2018);
    chooseMonth(pMonth, 10);
    choosePart(pPart, "Part III: 509(a)(2)");
    tick(pWholeDollars, true);
    dialogs.answerMessage(wxID_OK);
    command(CommandStartOver);
    EXPECT_EQ(allDonors[0].donorName[0], '\0') << "the donor table is empty";
    EXPECT_TRUE(settings.worksheet);
    EXPECT_EQ(settings.firstYear, 2018);
    EXPECT_EQ(settings.fiscalStart, 10);
    EXPECT_TRUE(pWorksheet->GetValue());
    EXPECT_FALSE(pUnknown->GetValue());
    EXPECT_EQ(pFirstYear->GetValue(), 2018);
    EXPECT_EQ(pMonth->GetStringSelection(), "October");
    EXPECT_EQ(settings.parts, SchedulePartIII);
    EXPECT_TRUE(settings.wholeDollars);
    EXPECT_EQ(pPart->GetStringSelection(), "Part III: 509(a)(2)");
    EXPECT_TRUE(pWholeDollars->GetValue());

    // Reload Lists starts over the same way.
    readFile(fixture("fiscal.tsv"));
    command(CommandReload);
    EXPECT_EQ(settings.firstYear, 2018);
    EXPECT_EQ(settings.fiscalStart, 10);
    EXPECT_TRUE(hasLine(reportLines(), partIIIHeading));
    EXPECT_TRUE(hasLine(reportLines(), wholeDollarsLine));
}

// The inflated bytes of the member of the zip archive in bytes; "" when it
// cannot be read.
std::string zipMember(const std::string& bytes, const char* pName) {
    MemoryByteSource source(bytes.data(), bytes.size(), 0);
    ZipArchive archive;
    std::string member;
    char buffer[4096];
    long got = 0;
    if (!archive.open(source) || !archive.openMember(pName)) return member;
    while ((got = archive.read(buffer, sizeof buffer)) > 0) member.append(buffer, static_cast<size_t>(got));
    return got == 0 ? member : std::string();
}

// Save Worksheet as CSV writes the grid of the last calculation, as the
// core writes it, and Save Worksheet as Workbook the workbook, after
// proposing a name in the first list's folder and asking before it
// replaces a file; a setting changed since does not change what is saved.
TEST_F(WorksheetControlsTest, SaveWorksheetWritesTheLastCalculation) {
    struct Save {
        int command;
        bool (*write)(FILE*, const Worksheet_t&);
        const char* caption;
        const char* proposed;
        const char* wildcard;
        // The workbook's document properties hold the time it was written:
        // its sheets are compared, not its bytes.
        bool sameBytes;
    } saves[] = {
        {CommandSaveWorksheet, worksheetWriteCsv, "Save worksheet as CSV", "worksheet-2022.csv", "*.csv", true},
        {CommandSaveWorkbook,
         [](FILE* pFile, const Worksheet_t& sheet) {
             return worksheetWriteWorkbook(pFile, sheet, scheduleBCompute(sheet, -1, ScheduleBothParts));
         },
         "Save worksheet as workbook", "worksheet-2022.xlsx", "*.xlsx", false},
    };
    wxMenuBar* pMenus = pFrame->GetMenuBar();
    for (const Save& save : saves) EXPECT_FALSE(pMenus->IsEnabled(save.command)) << "nothing calculated yet";
    readFile(fixture("fiscal.tsv"));
    spin(pFinalYear, 2022);
    chooseMonth(pMonth, 7);
    tick(pUnknown, false);
    spin(pFirstYear, 2015);
    command(CommandCalculate);
    chooseMonth(pMonth, 1); // after the calculation: not in what is saved
    for (const Save& save : saves) {
        SCOPED_TRACE(save.caption);
        EXPECT_TRUE(pMenus->IsEnabled(save.command)) << "with or without the worksheet in the report";
        settingsSetFiscalStart(7);
        std::string expectedPath = temporaryPath("expected");
        FILE* pExpected = std::fopen(expectedPath.c_str(), "w");
        ASSERT_NE(pExpected, nullptr);
        ASSERT_TRUE(save.write(pExpected, worksheetCompute(2022, 2015, 0)));
        std::fclose(pExpected);
        settingsSetFiscalStart(1);
        std::string expected = fileText(expectedPath);
        std::remove(expectedPath.c_str());

        std::string path = temporaryPath(save.proposed);
        { std::ofstream(path) << std::string(200000, 'x') << "\n"; } // an older, longer file
        dialogs.seen.clear();
        dialogs.answerFile(path);
        command(save.command);
        ASSERT_EQ(dialogs.seen.size(), 1u);
        expectSaveDialog(dialogs.seen[0], save.caption, fixture("fiscal.tsv"), save.proposed);
        EXPECT_EQ(dialogs.seen[0].wildcard, save.wildcard);
        std::string saved = fileText(path);
        if (save.sameBytes) {
            EXPECT_EQ(saved, expected);
            EXPECT_NE(saved.find("II,year,Fiscal year beginning in,2018,2019,2020,2021,2022,"), std::string::npos)
                << saved;
        } else {
            for (const char* part : {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml",
                                     "xl/worksheets/sheet3.xml", "xl/worksheets/sheet4.xml", "xl/sharedStrings.xml"})
                EXPECT_EQ(zipMember(saved, part), zipMember(expected, part)) << part;
        }
        std::remove(path.c_str());
    }
}

// File > Last Year's Worksheet CSV... reads the file chosen in an open
// dialog; the calculations after take it (the worksheet says so and
// compares with it) until Start Over forgets it.  A file that is no
// worksheet CSV is refused with the fault named in the report panel, and
// the calculation goes on without it.
TEST_F(WorksheetControlsTest, LastYearsWorksheetIsTakenUntilStartOver) {
    readFile(fixture("fiscal.tsv"));
    spin(pFinalYear, 2022);
    tick(pWorksheet, true);
    std::string lastYear = temporaryPath("last-2021.csv");
    FILE* pFile = std::fopen(lastYear.c_str(), "w");
    ASSERT_NE(pFile, nullptr);
    ASSERT_TRUE(worksheetWriteCsv(pFile, worksheetCompute(2021, -1, 0)));
    std::fclose(pFile);

    dialogs.seen.clear();
    dialogs.answerFile(lastYear);
    command(CommandPriorYear);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, "file");
    EXPECT_EQ(dialogs.seen[0].caption, "Read last year's worksheet CSV");
    EXPECT_FALSE(dialogs.seen[0].style & wxFD_SAVE);
    const wxString taken = "! Last year's return: " + lastYear + ", final year 2021, Part II and Part III, in cents.";
    EXPECT_TRUE(hasLine(calculated(), taken));
    EXPECT_TRUE(hasLine(reportLines(), "!   Columns (a) to (d) agree with its columns (b) to (e), in cents."));

    std::string notCsv = fixture("fiscal.tsv");
    dialogs.answerFile(notCsv);
    command(CommandPriorYear);
    EXPECT_TRUE(hasLine(reportLines(), "! Argument-Issue: Last year's worksheet CSV file " + notCsv +
                                           ", line 1: its first line is not the header part,line,label,a,b,c,d,e,f; "
                                           "the worksheet recomputes last year's figures"));
    EXPECT_FALSE(hasLine(calculated(), taken)) << "a file refused leaves none kept";

    dialogs.answerFile(lastYear);
    command(CommandPriorYear);
    dialogs.answerMessage(wxID_OK); // Start Over asks first
    command(CommandStartOver);
    readFile(fixture("fiscal.tsv"));
    spin(pFinalYear, 2022);
    tick(pWorksheet, true);
    EXPECT_FALSE(hasLine(calculated(), taken)) << "Start Over forgets it";
    EXPECT_TRUE(dialogs.allAnswered());
    std::remove(lastYear.c_str());
}

// File > Save Schedule B Contributors... writes the contributors of the
// last calculation as the core writes them, proposing a name in the first
// list's folder.
TEST_F(WorksheetControlsTest, SaveScheduleBWritesTheLastCalculation) {
    wxMenuBar* pMenus = pFrame->GetMenuBar();
    EXPECT_FALSE(pMenus->IsEnabled(CommandSaveScheduleB)) << "nothing calculated yet";
    readFile(fixture("fiscal.tsv"));
    spin(pFinalYear, 2022);
    command(CommandCalculate);
    EXPECT_TRUE(pMenus->IsEnabled(CommandSaveScheduleB));
    EXPECT_TRUE(summaryText().EndsWith("; Schedule B required, 1 contributor")) << summaryText();

    std::string expectedPath = temporaryPath("expected.csv");
    FILE* pExpected = std::fopen(expectedPath.c_str(), "w");
    ASSERT_NE(pExpected, nullptr);
    ASSERT_TRUE(scheduleBWriteCsv(pExpected, scheduleBCompute(worksheetCompute(2022, -1, 0), -1, ScheduleBothParts)));
    std::fclose(pExpected);
    std::string expected = fileText(expectedPath);
    std::remove(expectedPath.c_str());
    ASSERT_EQ(expected.rfind("number,name,total\r\n", 0), 0u) << expected;

    std::string path = temporaryPath("contributors.csv");
    dialogs.seen.clear();
    dialogs.answerFile(path);
    command(CommandSaveScheduleB);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    expectSaveDialog(dialogs.seen[0], "Save Schedule B contributors as CSV", fixture("fiscal.tsv"),
                     "scheduleB-2022.csv");
    EXPECT_EQ(fileText(path), expected);
    std::remove(path.c_str());
}
