// Start-up, command line and batch run of the program, and (at the end of
// the file) the window application's side of the core's host hooks.
//
// The command line is parsed before the window toolkit's GUI is initialised,
// so that a batch run, -h and -v work on a machine without a display: only
// window mode (no output file and no input file named) starts the GUI.
#include "quindle.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <cstdio>
#include <string>
#include <vector>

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

std::string homeDirectory(const std::string& user) {
    if (user.empty()) {
        const char* pHome = std::getenv("HOME");
        if (pHome && *pHome) return pHome;
    }
    struct passwd* pEntry = user.empty() ? getpwuid(getuid()) : getpwnam(user.c_str());
    return pEntry && pEntry->pw_dir ? pEntry->pw_dir : "";
}

// An absolute, normalised path: a leading "~" or "~user" becomes that home
// directory, a relative name is taken against the working directory, and
// "." and ".." components are removed.
std::string fullPath(const std::string& name) {
    std::string path = name;
    if (!path.empty() && path[0] == '~') {
        size_t slash = path.find('/');
        std::string user = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
        std::string home = homeDirectory(user);
        if (!home.empty()) path = home + (slash == std::string::npos ? "" : path.substr(slash));
    }
    if (path.empty() || path[0] != '/') {
        std::vector<char> cwd(4096);
        while (getcwd(cwd.data(), cwd.size()) == nullptr && errno == ERANGE) cwd.resize(cwd.size() * 2);
        path = std::string(cwd.data()) + "/" + path;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& part : parts) result += "/" + part;
    return result.empty() ? "/" : result;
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

// Runs the window application over the parsed command line; returns the
// exit status of its event loop.
int startWindowMode(int argc, char** argv);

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

#ifdef QUINDLE_WINDOWLESS
    // Window mode is the window program's to run, from the start.
    if (!pCommandParser->Found("o") && pCommandParser->GetParamCount() == 0) return startWindowMode(argc, argv);
#endif

    bool argumentsFailed = !setMessageLevel();

    long finalYear = 0;
    if (pCommandParser->Found("r", &finalYear)) {
        std::printf("Explicit Final year %ld\n", finalYear);
        form990setFinalYear(finalYear);
    }

    wxString reportName;
    bool reportNamed = pCommandParser->Found("o", &reportName);
    std::string reportArgument;
    int from = 1;
    if (reportNamed) reportArgument = rawArgument(argc, argv, from, reportName, {"-o", "--output="});
    std::vector<std::string> inputs;
    from = 1;
    for (size_t i = 0; i < pCommandParser->GetParamCount(); ++i)
        inputs.push_back(fullPath(rawArgument(argc, argv, from, pCommandParser->GetParam(i))));

    bool commandLineFilesExist = !inputs.empty();
    if (reportNamed) {
        commandLineFilesExist = true;
        std::string reportPath = fullPath(reportArgument);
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
    return startWindowMode(argc, argv);
}

#ifdef QUINDLE_WINDOWLESS

// ---- the program without windows ----
// The batch program links no window code: loading the window toolkit's
// libraries would cost more than reading a list of thousands of lines.  For
// window mode it runs the window program installed beside it, which parses
// the same command line to the same result.

int addMessageToPanel(MessageType_t, long, const char*, long) { return -1; }

bool addMessageToReport(const char*) { return false; }

bool messagePanelExists() { return false; }

bool messageShowFileLine(size_t, long, long) { return false; }

int startWindowMode(int, char** argv) {
    std::vector<char> self(4096);
    ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
    std::string program = length > 0 ? std::string(self.data(), static_cast<size_t>(length)) : std::string(argv[0]);
    size_t slash = program.rfind('/');
    program = (slash == std::string::npos ? std::string() : program.substr(0, slash + 1)) + "quindle-gui";
    argv[0] = &program[0];
    execv(program.c_str(), argv);
    std::fprintf(stderr, "Can not start the window program %s: %s\n", program.c_str(), std::strerror(errno));
    return exitRunReportedErrors;
}

#else

// ---- window application ----
// The core's hooks and the helpers the window classes use.  Until the main
// window exists they answer that there is no window.  The core's narrow text
// holds names and lines straight from the donation lists: it is shown as
// UTF-8 where it is well-formed UTF-8 and as Windows-1252 elsewhere.

#include "communicate.h"
#include "fileio.h"
#include "panels.h"

namespace {

// Report text received so far that no line break has ended yet, as bytes, so
// that a character split between two sends is decoded whole.
std::string messageToDate;

bool panelsExist() { return pCommunicate != nullptr && pCommunicate->pReportPanel != nullptr; }

} // namespace

int addMessageToPanel(MessageType_t msgType, long lineNumber, const char* pMessage, long) {
    if (!panelsExist()) return -1;
    std::string line = messagesPrefix(msgType);
    if (lineNumber != 0) {
        char number[32];
        std::snprintf(number, sizeof number, " line %ld:", lineNumber);
        line += number;
    }
    line += ' ';
    if (pMessage) line += pMessage;
    wxString shown = textFromCoreBytes(line.c_str());
    pCommunicate->pReportPanel->AddLine(shown);

    bool toProblems = false;
    switch (msgType) {
    case MessageTypeInfo: toProblems = lineNumber != 0; break;
    case MessageTypeWarning:
    case MessageTypeError:
    case MessageTypeCalculation: toProblems = true; break;
    case MessageTypeBug:
        wxLogError("%s", shown);
        toProblems = true;
        break;
    default: break;
    }
    if (!toProblems || pCommunicate->pErrorMessagesPanel == nullptr) return -1;
    return pCommunicate->pErrorMessagesPanel->AddLine(shown);
}

bool addMessageToReport(const char* pMessage) {
    if (!panelsExist()) return false;
    if (pMessage == nullptr) return true;
    for (const char* p = pMessage; *p != '\0'; ++p) {
        if (*p == '\n') {
            pCommunicate->pReportPanel->AddLine(textFromCoreBytes(messageToDate.c_str()));
            messageToDate.clear();
        } else {
            messageToDate += *p;
        }
    }
    return true;
}

bool messagePanelExists() { return panelsExist(); }

bool messageShowFileLine(size_t fileID, long lineNumber, long position) {
    if (pCommunicate == nullptr || fileID >= viewerSlots) return false;
    wxFrame* pViewer = pCommunicate->pReadFileFrame[fileID];
    TextPanel* pPanel = pCommunicate->pReadFileText[fileID];
    if (pViewer == nullptr || pPanel == nullptr) return false;
    pViewer->Show();
    pViewer->Raise();
    wxTextCtrl* pText = pPanel->pText;
    long length = lineNumber >= 1 ? pText->GetLineLength(lineNumber - 1) : 0;
    // The selection comes last: moving the insertion point would clear it.
    pText->SetInsertionPoint(position);
    pText->ShowPosition(position);
    pText->SetSelection(position, position + length);
    return lineNumber >= 0 && position >= 0;
}

void messageRemoveTextWindow(TextPanel* pTextPanel) {
    // While the main window is being destroyed its slots are gone already.
    if (pCommunicate == nullptr) return;
    for (size_t slot = 0; slot < viewerSlots; ++slot) {
        if (pCommunicate->pReadFileText[slot] == pTextPanel) {
            pCommunicate->pReadFileText[slot] = nullptr;
            pCommunicate->pReadFileFrame[slot] = nullptr;
            std::printf("TextPanel removed\n");
            return;
        }
    }
}

void qdltriggerEvent(QDLevent_t eventID, wxCommandEvent& event) {
    if (eventID == qdl_Calculate && pCommunicate != nullptr) pCommunicate->OnCalculate(event);
}

int startWindowMode(int argc, char** argv) {
    wxApp::SetInitializerFunction([]() -> wxAppConsole* { return new MyApp; });
    return wxEntry(argc, argv);
}

bool MyApp::OnInit() {
    pCommunicate = new Communicate("Form 990 Schedule A calculator", programName, qdlversion, pCommandParser);
    messagesReportVerbosity();
    pCommunicate->Show(true);
    return true;
}

#endif
