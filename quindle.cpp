// Start-up, command line and batch run of the program, and (at the end of
// the file) the window application's side of the core's host hooks.
//
// The command line is parsed before the window toolkit's GUI is initialised,
// so that a batch run, -h and -v work on a machine without a display: only
// window mode (no output file and no input file named) starts the GUI.
#include "quindle.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgout.h>

#include "form990data.h"
#include "host_hooks.h"
#include "messages.h"
#include "readline.h"

Communicate* pCommunicate = nullptr;
wxCmdLineParser* pCommandParser = nullptr;
char programName[12] = "Quindlemarr";
wxString qdlversion;

namespace {

constexpr int majorVersion = 2;
constexpr int minorVersion = 4;
int editNumber = 0;
const char* noticeText = "Written by the Quindlemarr developers for small 501(c)(3) charities";

const wxCmdLineEntryDesc cmdLineDesc[] = {
    {wxCMD_LINE_OPTION, "d", "debug", "debug level (vervosity of output)", wxCMD_LINE_VAL_NUMBER,
     wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_SWITCH, "h", "help", "displays help on the command line parameters", wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, "o", "output", "output file", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, "r", "finalYear", "final form 990 year", wxCMD_LINE_VAL_NUMBER, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_SWITCH, "v", "version", "print version", wxCMD_LINE_VAL_NONE, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_PARAM, nullptr, nullptr, "input file", wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_PARAM_MULTIPLE},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
};

// Exit statuses of the runs that never open a window.
constexpr int exitOk = 0;
constexpr int exitRunReportedErrors = 1;
constexpr int exitBadCommandLine = 2;

// Where the parser's texts go: the usage asked for on standard output, a
// parse error and the usage after it on standard error.
void parserOutputTo(FILE* pStream) { delete wxMessageOutput::Set(new wxMessageOutputStderr(pStream)); }

// An absolute, normalised path in the platform's multibyte encoding.
std::string fullPath(const wxString& name) {
    wxFileName file(name);
    file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG, wxEmptyString,
                   wxPATH_NATIVE);
    wxString path = file.GetFullPath();
    wxCharBuffer bytes = path.mb_str();
    if (bytes.data() == nullptr || (bytes.length() == 0 && !path.empty())) bytes = path.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

// An arguments error whose text is already in messagesBuffer.
void argumentsError(const char* pText) {
    messagesStartArgumentsError();
    messagesContinuationText(pText);
    messagesEOL();
}

// True when the two paths name the same existing file, whatever the
// spelling (relative and absolute, links).
bool sameFile(const std::string& a, const std::string& b) {
    if (a == b) return true;
    struct stat sa, sb;
    if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Opens a donation list for reading; a folder is refused like a missing file.
FILE* openDonationList(const std::string& path) {
    FILE* pFile = std::fopen(path.c_str(), "r");
    if (pFile == nullptr) return nullptr;
    struct stat info;
    if (fstat(fileno(pFile), &info) != 0 || S_ISDIR(info.st_mode)) {
        std::fclose(pFile);
        return nullptr;
    }
    return pFile;
}

void readInputFile(const std::string& path, bool& argumentsFailed) {
    FILE* pFile = openDonationList(path);
    if (pFile == nullptr) {
        argumentsError(messagesFormat("Open donation list file failed for: %s", path.c_str()));
        argumentsFailed = true;
        return;
    }
    messagesSetInputFileName(path.c_str(), -1);
    messagesStartInfo(0, -1);
    messagesContinuationText(messagesFormat("Reading a list of funding sources or source to keyword bindings"));
    messagesEOL();
    messagesContinuationLine(messagesFormat("  From %s", path.c_str()));
    messagesEOL();
    readDonationList(pFile);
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
    std::printf("Debug/verbosity level = %ld\n", level);
    return false;
}

} // namespace

void reportVersionInfo() {
    messagesStartComment();
    messagesContinuationText(messagesFormat("QUINDLE %d(%d)-%d", majorVersion, minorVersion, editNumber));
    messagesEOL();
    messagesContinuationLine(messagesFormat("   %s", noticeText));
    messagesEOL();
    messagesContinuationLine("");
    messagesEOL();
}

int quindleMain(int argc, char** argv) {
    // The edit number counts the program's revisions of this version.
    for (int step : {1, 1, 1, 1, 2, 1, 1, 1, 1, 1}) editNumber += step;
    qdlversion = wxString::Format("%d(%d)-%d", majorVersion, minorVersion, editNumber);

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
        return exitOk;
    }
    if (pCommandParser->Found("v")) {
        showVersionLine();
        return exitOk;
    }

    bool argumentsFailed = !setMessageLevel();

    long finalYear = 0;
    if (pCommandParser->Found("r", &finalYear)) {
        std::printf("Explicit Final year %ld\n", finalYear);
        form990setFinalYear(finalYear);
    }

    std::vector<std::string> inputs;
    for (size_t i = 0; i < pCommandParser->GetParamCount(); ++i) inputs.push_back(fullPath(pCommandParser->GetParam(i)));

    bool commandLineFilesExist = !inputs.empty();
    wxString reportName;
    if (pCommandParser->Found("o", &reportName)) {
        commandLineFilesExist = true;
        std::string reportPath = fullPath(reportName);
        std::printf("! Writing result to = %s\n", reportPath.c_str());
        bool isInput = false;
        for (const std::string& input : inputs) isInput = isInput || sameFile(reportPath, input);
        if (isInput) {
            // Opening it for writing would empty the list before it is read.
            argumentsError(messagesFormat(
                "Report file %s is also a donation list of this run; no report file written", reportPath.c_str()));
            argumentsFailed = true;
        } else if (!qdlopenReportFile(reportPath.c_str())) {
            argumentsError(messagesFormat("Open report file failed: %s", reportPath.c_str()));
            argumentsFailed = true;
        }
    }

    for (const std::string& input : inputs) readInputFile(input, argumentsFailed);
    std::fflush(stdout);

    if (commandLineFilesExist) {
        analyzeData();
        qdlcloseReportFile();
        std::fflush(stdout);
        bool failed = argumentsFailed || messagesErrorCount > 0 || messagesBugCount > 0;
        return failed ? exitRunReportedErrors : exitOk;
    }

    parserOutputTo(stderr);
    wxApp::SetInitializerFunction([]() -> wxAppConsole* { return new MyApp; });
    return wxEntry(argc, argv);
}

// ---- window application ----
// The core's hooks and the helpers the window classes use.  Until the main
// window exists they answer that there is no window.

int addMessageToPanel(MessageType_t, long, const char*, long) { return -1; }

bool addMessageToReport(const char*) { return false; }

bool messagePanelExists() { return false; }

bool messageShowFileLine(size_t, long, long) { return false; }

void messageRemoveTextWindow(TextPanel*) {}

void qdltriggerEvent(QDLevent_t, wxCommandEvent&) {}

bool MyApp::OnInit() { return false; }
