// The analysis: from the donor table and the user's settings to what the
// report, the worksheet's CSV file, the window and the chart show.
//
// analysisCompute reads the table and the settings and returns what it
// found (the final and first years taken, the classic figures, the
// Schedule A worksheet and the trend as asked for); analysisReport writes
// the report from it, closing with the counts of the run's messages.  The
// result holds while the donor table stays as it was: its readers take it
// from there instead of computing again.
#ifndef QUINDLE_CORE_ANALYSIS_H
#define QUINDLE_CORE_ANALYSIS_H

#include "classic.h"
#include "scheduleb.h"
#include "settings.h"
#include "worksheet.h"

// What an analysis computes beyond what its report needs.
enum AnalysisExtra_t : unsigned {
    AnalysisWorksheet = 1, // the worksheet, for its CSV file
    AnalysisTrend = 2,     // the trend and the headroom, for the chart
};

// What an analysis found.
struct Analysis_t {
    long finalYear;         // the final year taken: as chosen, else the latest tax year with amounts (1900 for none)
    long firstYear;         // the first year taken: as chosen, or -1 when not given or refused
    bool firstYearRefused;  // the first year chosen comes after the final year
    bool priorYearRefused;  // last year's return kept (prioryear.h) is not of the final year - 1
    bool worksheetInReport; // the settings asked for the worksheet in the report
    WorksheetUnit_t unit;   // of the worksheet and the trend, as the settings ask
    ClassicFigures_t classic;
    bool hasWorksheet;
    Worksheet_t worksheet; // of finalYear and firstYear, showing the Parts chosen, when hasWorksheet
    ScheduleB_t scheduleB; // of the worksheet, computed with it
    bool hasTrend;
    WorksheetTrend_t trend; // of finalYear and firstYear, when hasTrend
};

// Analyses the donor table as it stands with settings: the classic
// figures always, the worksheet and its Schedule B when the report holds
// the worksheet or extras ask for it, the trend when the report holds it (a
// worksheet computed for the final year) or extras ask for it.  The
// worksheet takes last year's figures from last year's return when one is
// kept (prioryear.h) and is of the year before the final year.  Two things
// are said here, each as an arguments error: a first year that comes after
// the final year (the one chosen, or the latest with amounts), naming both,
// which is then taken as not given; and, when the worksheet is computed,
// last year's return of another final year than the final year - 1, naming
// the file and both years, which is then not used.  First applies the link
// lines of the lists (personsSettle, which joins spellings in the table and
// says what it finds); changes nothing else, the settings and the return
// kept included.
Analysis_t analysisCompute(const Settings_t& settings, unsigned extras = 0);

// Writes the report of an analysis: the classic sections, the worksheet
// section with its Schedule B when the settings asked for it (the classic
// sections then begin with a line saying that the worksheet is the one for
// the return), then the closing counts, which cover every message of the
// run so far (argument issues too while a window shows them).
void analysisReport(const Analysis_t& analysis);

// analysisCompute, then analysisReport; returns what was found.
Analysis_t analysisRun(const Settings_t& settings, unsigned extras = 0);

// The files an analysis gives, each written to pFile: the worksheet's grid
// as CSV, the worksheet as a workbook with its Schedule B, the Schedule B
// contributors as CSV.  True when every write succeeded (the writers of
// worksheet.h and scheduleb.h say more); the caller names the file.
bool analysisWriteWorksheetCsv(FILE* pFile, const Analysis_t& analysis);
bool analysisWriteWorkbook(FILE* pFile, const Analysis_t& analysis);
bool analysisWriteScheduleB(FILE* pFile, const Analysis_t& analysis);

// The trend of an analysis, computed from the donor table as it stands when
// the analysis has none.  When the worksheet took last year's figures from
// last year's return, the final year's point has the worksheet's boxes.
const WorksheetTrend_t& analysisTrend(Analysis_t& analysis);

// The core as at program start: no report file, the settings reset, the
// donor table empty and no last year's return kept.  For tests and fuzzing, which need a fresh process
// state per case.
void analysisReset();

#endif
