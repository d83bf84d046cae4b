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
    bool worksheetInReport; // the settings asked for the worksheet in the report
    WorksheetUnit_t unit;   // of the worksheet and the trend, as the settings ask
    ClassicFigures_t classic;
    bool hasWorksheet;
    Worksheet_t worksheet; // of finalYear and firstYear, showing the Parts chosen, when hasWorksheet
    bool hasTrend;
    WorksheetTrend_t trend; // of finalYear and firstYear, when hasTrend
};

// Analyses the donor table as it stands with settings: the classic
// figures always, the worksheet when the report holds it or extras ask for
// it, the trend when the report holds it (a worksheet computed for the
// final year) or extras ask for it.  A first year that comes after the
// final year (the one chosen, or the latest with amounts) is the one thing
// said here, as an arguments error naming both, and is taken as not given.
// First applies the link lines of the lists (personsSettle, which joins
// spellings in the table and says what it finds); changes nothing else, the
// settings included.
Analysis_t analysisCompute(const Settings_t& settings, unsigned extras = 0);

// Writes the report of an analysis: the classic sections, the worksheet
// section when the settings asked for it (the classic sections then begin
// with a line saying that the worksheet is the one for the return), then the
// closing counts, which cover every message of the run so far.
void analysisReport(const Analysis_t& analysis);

// analysisCompute, then analysisReport; returns what was found.
Analysis_t analysisRun(const Settings_t& settings, unsigned extras = 0);

// The trend of an analysis, computed from the donor table as it stands when
// the analysis has none.
const WorksheetTrend_t& analysisTrend(Analysis_t& analysis);

// The core as at program start: no report file, the settings reset and the
// donor table empty.  For tests and fuzzing, which need a fresh process
// state per case.
void analysisReset();

#endif
