// Drives the real main window from outside, for pictures and timings:
//
//   window_driver screenshot OUTDIR LIST...
//       opens the main window, reads the LISTs as the File menu's read
//       command does with the lists chosen in its dialog, calculates, and writes
//       OUTDIR/main.png (the main window), OUTDIR/viewer.png (the viewer
//       of the last LIST) and OUTDIR/window.png (both).
//   window_driver chart OUTDIR LIST...
//       the same up to the calculation, then opens the Support Trend chart
//       and writes OUTDIR/chart.png (its window).  A run of its own: the
//       screen is read as it stood at the first picture taken in a run.
//   window_driver bench LIST [ROUNDS]
//       opens the main window and reads LIST into a viewer as the read
//       command does (read, classify, colour, shown), then calculates,
//       ROUNDS times over with Start Over between; prints the best time of
//       the opening and of the calculation, and the most memory the
//       opening took above what the window held before it.
//
// Needs an X server (run it under xvfb-run).
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/modalhook.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "chart.h"
#include "identifiers.h"
#include "mainframe.h"
#include "viewer.h"
#include "viewers.h"
#include "analysis.h"
#include "messages.h"
#include "textpanel.h"
#include "startup.h"

namespace {

class DriverApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

void settle() {
    for (int i = 0; i < 5; ++i) {
        wxYield();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

// Writes what the screen shows in area as a PNG.
bool capture(const wxRect& area, const wxString& path) {
    settle();
    wxMilliSleep(300);
    settle();
    wxBitmap picture(area.width, area.height);
    wxMemoryDC memory(picture);
    wxScreenDC screen;
    memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
    memory.SelectObject(wxNullBitmap);
    bool saved = picture.SaveFile(path, wxBITMAP_TYPE_PNG);
    std::printf("%s %s (%dx%d)\n", saved ? "wrote" : "could not write", static_cast<const char*>(path.utf8_str()),
                area.width, area.height);
    return saved;
}

wxString absolute(const char* pPath) {
    char* pReal = realpath(pPath, nullptr);
    wxString path = wxString::FromUTF8(pReal ? pReal : pPath);
    std::free(pReal);
    return path;
}

// The main window at (0, 0), 1000 by 660 pixels, with the LISTs of the
// command line read as the open dialog or a drop reads the lists chosen,
// and calculated.
MainFrame* calculatedWindow(int argc, char** argv) {
    MainFrame* pFrame = new MainFrame("Form 990 Schedule A calculator", programName, "2(4)-11", nullptr);
    pMainFrame = pFrame;
    messagesReportVerbosity();
    pFrame->SetSize(0, 0, 1000, 660);
    pFrame->Show(true);
    settle();
    wxArrayString paths;
    for (int i = 3; i < argc; ++i) paths.Add(absolute(argv[i]));
    pFrame->readLists(paths);
    settle();
    wxCommandEvent calculate(wxEVT_MENU, CommandCalculate);
    pFrame->GetEventHandler()->ProcessEvent(calculate);
    settle();
    return pFrame;
}

int screenshot(int argc, char** argv) {
    if (argc < 4) return 2;
    wxString outDir = absolute(argv[2]);
    MainFrame* pFrame = calculatedWindow(argc, argv);
    int lists = argc - 3;
    pFrame->pReportPanel->pText->ShowPosition(0);

    bool ok = true;
    wxFrame* pViewer = pFrame->viewers.viewerOf(static_cast<size_t>(lists - 1));
    for (size_t fileID = 0; fileID < viewerSlots; ++fileID) {
        wxFrame* pOther = pFrame->viewers.viewerOf(fileID);
        if (pOther != nullptr && pOther != pViewer) pOther->Hide();
    }
    // Main window above, viewer below: side by side on a 1280x1024 screen,
    // so neither hides the other.
    if (pViewer != nullptr) pViewer->Move(0, 672);
    ok = capture(pFrame->GetScreenRect(), outDir + "/main.png") && ok;
    if (pViewer != nullptr) {
        ok = capture(pViewer->GetScreenRect(), outDir + "/viewer.png") && ok;
        ok = capture(pFrame->GetScreenRect().Union(pViewer->GetScreenRect()), outDir + "/window.png") && ok;
    }
    pFrame->Close(true);
    settle();
    return ok ? 0 : 1;
}

int chart(int argc, char** argv) {
    if (argc < 4) return 2;
    wxString outDir = absolute(argv[2]);
    MainFrame* pFrame = calculatedWindow(argc, argv);
    wxCommandEvent open(wxEVT_MENU, CommandSupportTrend);
    pFrame->GetEventHandler()->ProcessEvent(open);
    SupportTrend* pChart = nullptr;
    for (wxWindow* pWindow : pFrame->GetChildren())
        if (SupportTrend* pFound = dynamic_cast<SupportTrend*>(pWindow)) pChart = pFound;
    bool ok = pChart != nullptr;
    if (ok) {
        // Alone on the screen: with no window manager the main window may
        // stay above it.
        pFrame->Hide();
        for (size_t fileID = 0; fileID < viewerSlots; ++fileID)
            if (wxFrame* pViewer = pFrame->viewers.viewerOf(fileID)) pViewer->Hide();
        pChart->SetSize(0, 0, 900, 600);
        ok = capture(pChart->GetScreenRect(), outDir + "/chart.png");
    }
    pFrame->Close(true);
    settle();
    return ok ? 0 : 1;
}

// Answers every modal dialog OK while it exists.
class AnswerOk : public wxModalDialogHook {
public:
    AnswerOk() { Register(); }

protected:
    int Enter(wxDialog*) override { return wxID_OK; }
    void Exit(wxDialog*) override {}
};

// Kibibytes of the process's resident memory: now ("VmRSS") or at its
// peak ("VmHWM").
long residentKib(const char* field) {
    long kib = -1;
    if (FILE* pStatus = std::fopen("/proc/self/status", "r")) {
        char line[256];
        size_t length = std::strlen(field);
        while (std::fgets(line, sizeof line, pStatus))
            if (std::strncmp(line, field, length) == 0 && line[length] == ':') kib = std::atol(line + length + 1);
        std::fclose(pStatus);
    }
    return kib;
}

// Starts the peak of resident memory again from what is resident now.
void resetPeak() {
    if (FILE* pClear = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", pClear);
        std::fclose(pClear);
    }
}

int bench(int argc, char** argv) {
    if (argc < 3) return 2;
    wxString path = absolute(argv[2]);
    int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
    MainFrame* pFrame = new MainFrame("Form 990 Schedule A calculator", programName, "2(4)-11", nullptr);
    pMainFrame = pFrame;
    pFrame->SetSize(0, 0, 1000, 660);
    pFrame->Show(true);
    settle();
    long bestOpen = -1, bestCalculate = -1, leastMemory = -1, before = -1;
    for (int round = 0; round < rounds; ++round) {
        settle();
        before = residentKib("VmRSS");
        resetPeak();
        wxStopWatch watch;
        pFrame->readLists(wxArrayString(1, path));
        settle();
        long opened = watch.Time();
        long memory = residentKib("VmHWM") - before;
        Viewer* pViewer = pFrame->viewers.viewerOf(0);
        int lines = pViewer != nullptr ? pViewer->listText()->GetLineCount() : 0;
        watch.Start();
        wxCommandEvent calculate(wxEVT_MENU, CommandCalculate);
        pFrame->GetEventHandler()->ProcessEvent(calculate);
        settle();
        long calculated = watch.Time();
        std::fprintf(stderr, "round %d: opened %d lines in %ld ms (%ld KiB above %ld KiB), calculated in %ld ms\n",
                     round + 1, lines, opened, memory, before, calculated);
        if (bestOpen < 0 || opened < bestOpen) bestOpen = opened;
        if (bestCalculate < 0 || calculated < bestCalculate) bestCalculate = calculated;
        if (leastMemory < 0 || memory < leastMemory) leastMemory = memory;
        AnswerOk yes; // to "Start over ...?"
        wxCommandEvent startOver(wxEVT_MENU, CommandStartOver);
        pFrame->GetEventHandler()->ProcessEvent(startOver);
    }
    std::printf("open %ld ms\ncalculate %ld ms\nmemory %ld KiB\nbefore %ld KiB\n", bestOpen, bestCalculate, leastMemory,
                before);
    pFrame->Close(true);
    settle();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s screenshot OUTDIR LIST... | chart OUTDIR LIST... | bench LIST [ROUNDS]\n",
                     argv[0]);
        return 2;
    }
    wxApp::SetInstance(new DriverApp);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv)) {
        std::fprintf(stderr, "cannot start the window toolkit: is DISPLAY set?\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    wxLog::SetActiveTarget(new wxLogStderr);
    std::string mode = argv[1];
    int status = mode == "screenshot" ? screenshot(argc, argv)
                 : mode == "chart"    ? chart(argc, argv)
                 : mode == "bench"    ? bench(argc, argv)
                                      : 2;
    wxTheApp->OnExit();
    wxEntryCleanup();
    return status;
}
