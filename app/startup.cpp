// Start-up of both programs: the command line, the version line and banner,
// and the batch run with its exit status.
//
// The command line is parsed before the window toolkit's GUI is initialised,
// so that a batch run, -h and -v work on a machine without a display: only
// window mode (-w, or no output file and no input file named) starts the
// GUI, in the way the program's startWindowMode provides; with -w the input
// files are read in the window, not in a batch run.  The worksheet's
// settings (formoptions.h) are set in both modes; a batch run writes the
// worksheet's CSV file, when one is named, between reading and analysis,
// so that a failure to write it is told in the report before its closing
// counts.
#include "startup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <wx/log.h>
#include <wx/msgout.h>

#include "analysis.h"
#include "columns.h"
#include "formoptions.h"
#include "host_hooks.h"
#include "listreader.h"
#include "messages.h"
#include "paths.h"
#include "prioryear.h"
#include "reportfile.h"
#include "settings.h"
#include "sheetreader.h"
#include "worksheet.h"

wxCmdLineParser* pCommandParser = nullptr;
char programName[12] = "Quindlemarr";
wxString versionText;
std::vector<std::string> windowLists;

namespace {

constexpr int majorVersion = 2;
constexpr int minorVersion = 4;
constexpr int editNumber = 11; // revisions of this version
const char* noticeText = "Written by the Quindlemarr developers for small 501(c)(3) charities";

const wxCmdLineEntryDesc cmdLineDesc[] = {
    {wxCMD_LINE_OPTION, "d", "debug", "debug level (verbosity of output)", wxCMD_LINE_VAL_NUMBER,
     wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_SWITCH, "h", "help", "displays help on the command line parameters", wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, "o", "output", "output file", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, "r", "finalYear", "final form 990 year", wxCMD_LINE_VAL_NUMBER, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_SWITCH, "v", "version", "print version", wxCMD_LINE_VAL_NONE, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_SWITCH, "w", "window", "open the window with the input files read", wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, nullptr, "columns", "name, date and amount columns of the lists, by caption or number",
     wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, nullptr, "sheet", "sheet read from the spreadsheet lists (default: the first)",
     wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_SWITCH, nullptr, "form", "add the Schedule A worksheet to the report", wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, nullptr, "csv", "write the Schedule A worksheet grid to a CSV file", wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, nullptr, "xlsx", "write the Schedule A worksheet as a workbook with its formulas",
     wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, nullptr, "firstYear", "first tax year as a 501(c)(3) organization", wxCMD_LINE_VAL_NUMBER,
     wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, nullptr, "fiscalStart", "month (1-12) in which the tax year begins", wxCMD_LINE_VAL_NUMBER,
     wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, nullptr, "part", "the Schedule A Part the organization files: II or III (default: both)",
     wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_SWITCH, nullptr, "wholeDollars", "the worksheet in whole dollars, as the return is filed",
     wxCMD_LINE_VAL_NONE, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, nullptr, "priorYear", "last year's worksheet CSV file, as its return was filed",
     wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, nullptr, "scheduleB", "write the Schedule B contributors to a CSV file", wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, nullptr, "contributions", "Form 990 Part VIII line 1h, for Schedule B", wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_PARAM, nullptr, nullptr, "input file", wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_PARAM_MULTIPLE},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
};

// The files of the worksheet that a batch run writes, in the order it
// writes them.
struct WorksheetFile {
    const char* option;  // for the parser
    const char* glued;   // the option glued to its value
    const char* what;    // in the messages: "<what> PATH cannot be written"
    const char* clash;   // how a later file that is this one names it
    const char* nothing; // what a refused file leaves: "no CSV file written"
    bool (*write)(FILE*, const Analysis_t&);
};

const WorksheetFile worksheetFiles[] = {
    {"csv", "--csv=", "Worksheet CSV file", "the worksheet CSV file", "no CSV file written",
     analysisWriteWorksheetCsv},
    {"xlsx", "--xlsx=", "Worksheet workbook", "the worksheet workbook", "no workbook written", analysisWriteWorkbook},
    {"scheduleB", "--scheduleB=", "Schedule B CSV file", "the Schedule B CSV file", "no CSV file written",
     analysisWriteScheduleB},
};
constexpr size_t worksheetFileCount = sizeof worksheetFiles / sizeof worksheetFiles[0];

// An option that names a file the batch run writes: the report's and the
// worksheet's; the window writes its own where the user chooses, so -w
// refuses them.
struct OutputOption {
    const char* name;  // for the parser
    std::string shown; // in the message
};

std::vector<OutputOption> outputOptions() {
    std::vector<OutputOption> options = {{"o", "-o/--output"}};
    for (const WorksheetFile& file : worksheetFiles) options.push_back({file.option, std::string("--") + file.option});
    return options;
}

// Where the parser's texts go: the usage asked for on standard output, a
// parse error and the usage after it on standard error.
void parserOutputTo(FILE* pStream) { delete wxMessageOutput::Set(new wxMessageOutputStderr(pStream)); }

// The bytes of the command-line argument that the parser turned into
// text, searched from argv[from] on; for an option glued to its value
// ("-ofile", "--output=file") the bytes of the value.  File names are kept
// as the bytes the user gave, since a name that is not valid text in the
// current encoding would not survive a round trip through the toolkit's
// strings and could end up naming another file.
std::string rawArgument(int argc, char** argv, int& from, const wxString& text,
                        std::initializer_list<const char*> gluedPrefixes = {}) {
    for (int i = from; i < argc; ++i) {
        if (wxSafeConvertMB2WX(argv[i]) == text) {
            from = i + 1;
            return argv[i];
        }
        for (const char* prefix : gluedPrefixes) {
            size_t n = std::strlen(prefix);
            if (std::strncmp(argv[i], prefix, n) == 0 && wxSafeConvertMB2WX(argv[i] + n) == text) {
                from = i + 1;
                return argv[i] + n;
            }
        }
    }
    return std::string(text.utf8_str().data());
}

// A file named on the command line: as given, and its full path unless
// that could not be formed (error then holds why).
struct NamedFile {
    std::string given;
    std::string path;
    int error = 0;
};

NamedFile namedFile(const std::string& given) {
    NamedFile file{given, std::string(), 0};
    if (!fullPath(given, file.path)) file.error = errno;
    return file;
}

// False, with an arguments error, for a name that has no full path.
bool hasFullPath(const NamedFile& file) {
    if (file.error == 0) return true;
    messagesSay(MessageTypeArgumentRead, 0, -1, "The working folder can not be found for the relative name %s: %s",
                file.given.c_str(), std::strerror(file.error));
    return false;
}

// Whether path names one of the run's donation lists, under any spelling.
bool isDonationList(const std::string& path, const std::vector<NamedFile>& inputs) {
    for (const NamedFile& input : inputs)
        if (input.error == 0 && sameFile(path, input.path)) return true;
    return false;
}

// Whether file, when named and with a full path, is the same file as path.
bool isFile(const std::string& path, const NamedFile& file) {
    return file.error == 0 && !file.path.empty() && sameFile(path, file.path);
}

// Writes the file of the analysis that kind says to the file named, through
// standard output itself when that is the file named.  Never over a
// donation list of the run, the report file, last year's worksheet CSV file
// (prior) or a file of the worksheet written before it (earlier).  False,
// with an arguments error naming the path, when the file was not written
// whole.
bool writeWorksheetFile(const WorksheetFile& kind, const NamedFile& file, const std::vector<NamedFile>& inputs,
                        const NamedFile& report, const NamedFile& prior, const std::vector<NamedFile>& earlier,
                        const Analysis_t& analysis) {
    if (!hasFullPath(file)) return false;
    const char* path = file.path.c_str();
    const char* clash = nullptr;
    if (isDonationList(file.path, inputs))
        clash = "a donation list";
    else if (isFile(file.path, report))
        clash = "the report file";
    else if (isFile(file.path, prior))
        clash = "last year's worksheet CSV file";
    for (size_t k = 0; clash == nullptr && k < earlier.size(); ++k)
        if (isFile(file.path, earlier[k])) clash = worksheetFiles[k].clash;
    if (clash != nullptr) {
        messagesSay(MessageTypeArgumentRead, 0, -1, "%s %s is also %s of this run; %s", kind.what, path, clash,
                    kind.nothing);
        return false;
    }
    bool toStandardOutput = messagesIsStandardOutput(path);
    FILE* pFile = toStandardOutput ? stdout : std::fopen(path, "w");
    bool written = false;
    int error = errno;
    if (pFile != nullptr) {
        written = kind.write(pFile, analysis);
        error = errno;
        if (!toStandardOutput && std::fclose(pFile) != 0 && written) {
            written = false;
            error = errno;
        }
    }
    if (!written)
        messagesSay(MessageTypeArgumentRead, 0, -1, "%s %s cannot be written: %s", kind.what, path,
                    std::strerror(error));
    return written;
}

// Reads last year's worksheet CSV file named with --priorYear and keeps it
// for the analysis; false, with an arguments error, when it is not kept.
bool takePriorYear(const NamedFile& prior) { return hasFullPath(prior) && priorYearTake(prior.path.c_str()); }

void readInputFile(const NamedFile& input, bool& argumentsFailed) {
    if (!hasFullPath(input)) {
        argumentsFailed = true;
        return;
    }
    const std::string& path = input.path;
    FILE* pFile = openDonationList(path);
    if (pFile == nullptr) {
        messagesSay(MessageTypeArgumentRead, 0, -1, "Open donation list file failed for: %s", path.c_str());
        argumentsFailed = true;
        return;
    }
    if (!rememberDonationList(pFile, path)) {
        std::fclose(pFile);
        argumentsFailed = true;
        return;
    }
    messagesSetInputFileName(path.c_str(), -1);
    messagesSay(MessageTypeInfo, 0, -1, "Reading a list of funding sources or source to keyword bindings");
    messagesSayLine("  From %s", path.c_str());
    if (!readDonationList(pFile, listFormatOf(path.c_str()))) argumentsFailed = true;
    std::fclose(pFile);
    messagesSetInputFileName(nullptr, -1);
}

void showVersionLine() {
    wxLog::DisableTimestamp();
    wxLog* pOld = wxLog::SetActiveTarget(new wxLogStderr(stdout));
    wxLogMessage("QUINDLE, %s Version %.2f, %s", noticeText, static_cast<double>(majorVersion), __DATE__);
    delete wxLog::SetActiveTarget(pOld);
}

// The message level of -d; a refused level is shown with the usage text.
// Returns false when the level was refused.
bool setMessageLevel() {
    long level = 0;
    if (!pCommandParser->Found("d", &level)) return true;
    if (level >= VerbosityForm && level < VerbosityCount && messagesSetVerbosity(static_cast<Verbosity_t>(level)))
        return true;
    pCommandParser->AddUsageText(" ");
    pCommandParser->AddUsageText("Illegal value for -d or --debug switch");
    pCommandParser->AddUsageText("    0-4 expected");
    pCommandParser->Usage();
    messagesToConsole("Debug/verbosity level = %ld\n", level);
    return false;
}

// Descriptors 0, 1 and 2 that the program was started without are opened
// on /dev/null: otherwise the next file opened would take the place of one,
// and standard output would write into the report file.
void openStandardDescriptors() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        int opened = open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != descriptor) {
            dup2(opened, descriptor);
            close(opened);
        }
    }
}

// The exit status of a run that never opened a window: status, or the
// status of a failed run once standard output or the report file failed.
int finishedRun(int status) {
    if (!messagesCheckOutput() && status == exitOk) return exitRunReportedErrors;
    return status;
}

} // namespace

void reportVersionInfo() {
    messagesSay(MessageTypeComment, 0, -1, "QUINDLE %d(%d)-%d", majorVersion, minorVersion, editNumber);
    messagesSayLine("   %s", noticeText);
    messagesContinuationLine("");
    messagesEOL();
}

int quindleMain(int argc, char** argv) {
    openStandardDescriptors();
    // A reader of standard output that went away ends the console output
    // (its write fails and is reported), never the run and its report file.
    std::signal(SIGPIPE, SIG_IGN);
    versionText = wxString::Format("%d(%d)-%d", majorVersion, minorVersion, editNumber);

    pCommandParser = new wxCmdLineParser(cmdLineDesc, argc, argv);
    parserOutputTo(stderr);
    int parsed = pCommandParser->Parse(false);
    if (parsed > 0) {
        pCommandParser->Usage();
        return exitBadCommandLine;
    }
    parserOutputTo(stdout);
    if (parsed < 0 || pCommandParser->Found("h")) {
        pCommandParser->Usage();
        return finishedRun(exitOk);
    }
    if (pCommandParser->Found("v")) {
        showVersionLine();
        return finishedRun(exitOk);
    }

    bool windowAsked = pCommandParser->Found("w");
    bool outputNamed = false;
    for (const OutputOption& output : outputOptions()) {
        if (!pCommandParser->Found(output.name)) continue;
        outputNamed = true;
        if (!windowAsked) continue;
        // The window saves its report and its worksheet itself, where the
        // user chooses.
        parserOutputTo(stderr);
        wxMessageOutput::Get()->Printf("Options -w/--window and %s cannot be used together.\n", output.shown.c_str());
        pCommandParser->Usage();
        return exitBadCommandLine;
    }
    bool windowMode = windowAsked || (!outputNamed && pCommandParser->GetParamCount() == 0);
    if (windowMode && windowModeHandedOver) return startWindowMode(argc, argv);

    bool argumentsFailed = !setMessageLevel();

    long finalYear = 0;
    if (pCommandParser->Found("r", &finalYear)) {
        messagesToConsole("Explicit Final year %ld\n", finalYear);
        settings.finalYear = finalYear;
    }

    wxString reportName;
    bool reportNamed = pCommandParser->Found("o", &reportName);
    std::string reportArgument;
    int from = 1;
    if (reportNamed) reportArgument = rawArgument(argc, argv, from, reportName, {"-o", "--output="});
    // The worksheet's files named, as given ("": not named).
    std::string worksheetArguments[worksheetFileCount];
    bool worksheetNamed = false;
    for (size_t k = 0; k < worksheetFileCount; ++k) {
        wxString name;
        if (!pCommandParser->Found(worksheetFiles[k].option, &name)) continue;
        worksheetNamed = true;
        from = 1;
        worksheetArguments[k] = rawArgument(argc, argv, from, name, {worksheetFiles[k].glued});
    }
    wxString priorName;
    bool priorNamed = pCommandParser->Found("priorYear", &priorName);
    NamedFile prior;
    from = 1;
    if (priorNamed) prior = namedFile(rawArgument(argc, argv, from, priorName, {"--priorYear="}));
    std::vector<NamedFile> inputs;
    from = 1;
    for (size_t i = 0; i < pCommandParser->GetParamCount(); ++i)
        inputs.push_back(namedFile(rawArgument(argc, argv, from, pCommandParser->GetParam(i))));

    // The columns and the sheet apply to the lists of either mode; a
    // refusal reaches the report file of a batch run, so it is told once
    // that is open.
    auto chooseColumns = [&argumentsFailed]() {
        wxString columns;
        if (pCommandParser->Found("columns", &columns) && !columnsChoose(columns.utf8_str().data()))
            argumentsFailed = true;
        wxString sheet;
        if (pCommandParser->Found("sheet", &sheet)) sheetChoose(sheet.utf8_str().data());
    };

    if (windowMode) {
        chooseColumns();
        // Their messages go to the console: the window is not there yet.
        if (!formOptionsApply(*pCommandParser)) argumentsFailed = true;
        if (priorNamed && !takePriorYear(prior)) argumentsFailed = true;
        for (const NamedFile& input : inputs)
            if (hasFullPath(input)) windowLists.push_back(input.path);
        parserOutputTo(stderr);
        return startWindowMode(argc, argv);
    }

    // A batch run from here on: an output file or an input file is named.
    NamedFile report;
    if (reportNamed) {
        report = namedFile(reportArgument);
        const std::string& reportPath = report.path;
        if (report.error == 0) messagesToConsole("! Writing result to = %s\n", reportPath.c_str());
        if (!hasFullPath(report)) {
            argumentsFailed = true;
        } else if (isDonationList(reportPath, inputs) || isFile(reportPath, prior)) {
            // Opening it for writing would empty the file before it is read.
            messagesSay(MessageTypeArgumentRead, 0, -1, "Report file %s is also %s of this run; no report file written",
                        reportPath.c_str(),
                        isFile(reportPath, prior) ? "last year's worksheet CSV file" : "a donation list");
            argumentsFailed = true;
        } else if (!reportFileOpen(reportPath.c_str())) {
            messagesSay(MessageTypeArgumentRead, 0, -1, "Open report file failed: %s", reportPath.c_str());
            argumentsFailed = true;
        }
    }

    // After the report file is open, so that their messages are in it.
    if (!formOptionsApply(*pCommandParser)) argumentsFailed = true;
    if (priorNamed && !takePriorYear(prior)) argumentsFailed = true;

    chooseColumns();
    for (const NamedFile& input : inputs) readInputFile(input, argumentsFailed);
    messagesCheckOutput();

    // The worksheet's files are written before the report, so that a
    // failure to write one is told in the report before its closing counts.
    Analysis_t analysis = analysisCompute(settings, worksheetNamed ? unsigned{AnalysisWorksheet} : 0u);
    if (analysis.firstYearRefused || analysis.priorYearRefused) argumentsFailed = true;
    std::vector<NamedFile> written;
    for (size_t k = 0; k < worksheetFileCount; ++k) {
        if (!pCommandParser->Found(worksheetFiles[k].option)) {
            written.push_back(NamedFile());
            continue;
        }
        NamedFile file = namedFile(worksheetArguments[k]);
        if (!writeWorksheetFile(worksheetFiles[k], file, inputs, report, prior, written, analysis))
            argumentsFailed = true;
        written.push_back(file);
    }
    analysisReport(analysis);
    reportFileClose();
    bool failed = argumentsFailed || messagesErrorCount > 0 || messagesBugCount > 0;
    return finishedRun(failed ? exitRunReportedErrors : exitOk);
}
