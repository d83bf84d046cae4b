// The analysis (analysis.h): the first year checked against the final year,
// then the classic figures and the worksheet with its trend, each computed
// once; the report is written from them.
#include "analysis.h"

#include "donortable.h"
#include "host_hooks.h"
#include "messages.h"
#include "persons.h"
#include "prioryear.h"
#include "reportfile.h"

namespace {

// One closing count: "<count> <noun>[s] reading and reporting on donation
// list(s)." as an information message.
void printCount(int count, const char* noun) {
    messagesSay(MessageTypeInfo, 0, -1, "%d %s%s reading and reporting on donation list(s).", count, noun,
                count == 1 ? "" : "s");
}

// The closing counts cover the whole run, every earlier file and analysis
// included.  Each count line is an information message itself.  The
// window, which shows argument issues among the problems, counts them too;
// a batch run tells them by its exit status.
void printClosingCounts() {
    if (messagesArgumentCount > 0 && messagePanelExists()) printCount(messagesArgumentCount, "Argument issue");
    if (messagesInfoCount > 0) printCount(messagesInfoCount, "Informational message");
    if (messagesWarningCount > 0) {
        printCount(messagesWarningCount, "Warning");
    } else {
        messagesSay(MessageTypeInfo, 0, -1, "No Warnings.");
    }
    if (messagesErrorCount > 0) {
        printCount(messagesErrorCount, "Error");
    } else {
        messagesSay(MessageTypeInfo, 0, -1, "No errors.");
    }
}

// Last year's return kept, when it is of the year before the final year
// and the final year has a worksheet; null otherwise, with an arguments
// error for a return of another year.
const WorksheetFiled_t* lastYearsReturn(Analysis_t& analysis) {
    const WorksheetFiled_t* pFiled = priorYearReturn();
    if (pFiled == nullptr || analysis.finalYear < worksheetFirstFinalYear ||
        analysis.finalYear > worksheetLastFinalYear || pFiled->finalYear == analysis.finalYear - 1)
        return pFiled;
    messagesSay(MessageTypeArgumentRead, 0, -1,
                "Last year's worksheet CSV file %s is for the final year %ld, not %ld, the year before the final "
                "year %ld; the worksheet recomputes last year's figures",
                pFiled->name.c_str(), pFiled->finalYear, analysis.finalYear - 1, analysis.finalYear);
    analysis.priorYearRefused = true;
    return nullptr;
}

} // namespace

Analysis_t analysisCompute(const Settings_t& chosen, unsigned extras) {
    personsSettle();
    Analysis_t analysis{};
    analysis.classic = classicCompute(chosen.finalYear);
    const ClassicFigures_t& classic = analysis.classic;
    analysis.finalYear = classic.finalYear;
    analysis.worksheetInReport = chosen.worksheet;
    analysis.unit = chosen.wholeDollars ? WorksheetWholeDollars : WorksheetCents;

    // The final year the first year must not come after: none when it was
    // not chosen and no year has amounts.
    long finalYear = classic.finalYearDefaulted && classic.outcome == ClassicNoDonations ? -1 : classic.finalYear;
    analysis.firstYear = chosen.firstYear;
    if (chosen.firstYear != -1 && finalYear != -1 && chosen.firstYear > finalYear) {
        messagesSay(MessageTypeArgumentRead, 0, -1,
                    "The first year %ld comes after the final year %ld; the worksheet takes it as not given",
                    chosen.firstYear, finalYear);
        analysis.firstYear = -1;
        analysis.firstYearRefused = true;
    }

    if (chosen.worksheet || (extras & AnalysisWorksheet)) {
        analysis.worksheet =
            priorYearWorksheet(analysis.finalYear, analysis.firstYear, 0, analysis.unit, lastYearsReturn(analysis));
        analysis.worksheet.parts = chosen.parts;
        analysis.hasWorksheet = true;
        analysis.scheduleB = scheduleBCompute(analysis.worksheet, chosen.contributions, chosen.parts);
    }
    if ((chosen.worksheet && analysis.worksheet.computed) || (extras & AnalysisTrend)) analysisTrend(analysis);
    return analysis;
}

void analysisReport(const Analysis_t& analysis) {
    messagesToConsole("! Parameters read. Analyzing data.\n");
    messagesCheckOutput();
    checkDonorTable("Pre-analyze");
    messagesSendToReport("!\n");
    if (analysis.worksheetInReport)
        messagesSendToReport("! CLASSIC SECTIONS: this program's classic computation, kept to compare with earlier "
                             "reports; the SCHEDULE A WORKSHEET below is the one for the return.\n");
    classicPrint(analysis.classic);
    if (analysis.worksheetInReport) {
        worksheetPrint(analysis.worksheet, priorYearPrint);
        scheduleBPrint(analysis.scheduleB);
        if (analysis.worksheet.computed) worksheetPrintTrend(analysis.trend, analysis.worksheet.parts);
        messagesSendToReport("!\n");
    }
    messagesSendToReport("!\n");
    // A write that failed is reported before the counts, so they count it.
    messagesCheckOutput();
    printClosingCounts();
}

Analysis_t analysisRun(const Settings_t& chosen, unsigned extras) {
    Analysis_t analysis = analysisCompute(chosen, extras);
    analysisReport(analysis);
    return analysis;
}

bool analysisWriteWorksheetCsv(FILE* pFile, const Analysis_t& analysis) {
    return worksheetWriteCsv(pFile, analysis.worksheet);
}

bool analysisWriteWorkbook(FILE* pFile, const Analysis_t& analysis) {
    return worksheetWriteWorkbook(pFile, analysis.worksheet, analysis.scheduleB);
}

bool analysisWriteScheduleB(FILE* pFile, const Analysis_t& analysis) {
    return scheduleBWriteCsv(pFile, analysis.scheduleB);
}

const WorksheetTrend_t& analysisTrend(Analysis_t& analysis) {
    if (!analysis.hasTrend) {
        analysis.trend = worksheetTrend(analysis.finalYear, analysis.firstYear, analysis.unit);
        analysis.hasTrend = true;
        if (analysis.hasWorksheet && analysis.worksheet.filed.used)
            for (WorksheetTrendPoint_t& point : analysis.trend.points)
                if (point.finalYear == analysis.finalYear) {
                    point.partIIbox = worksheetCheckedBox(analysis.worksheet.thisYear, WorksheetPartII);
                    point.partIIIbox = worksheetCheckedBox(analysis.worksheet.thisYear, WorksheetPartIII);
                }
    }
    return analysis.trend;
}

void analysisReset() {
    reportFileClose();
    settingsReset();
    donorTableReset();
    priorYearForget();
}
