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
//       loads LIST into a viewer the way the read command does (read,
//       classify, colour) and, side by side, with the toolkit's plain
//       LoadFile into the same kind of text panel; prints the best time of
//       each over ROUNDS rounds and their ratio.
//
// Needs an X server (run it under xvfb-run).
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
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

int bench(int argc, char** argv) {
    if (argc < 3) return 2;
    wxString path = absolute(argv[2]);
    int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
    std::string pathBytes = path.utf8_string();
    long bestPlain = -1, bestViewer = -1;
    for (int round = 0; round < rounds; ++round) {
        for (int kind = 0; kind < 2; ++kind) {
            messagesReset();
            analysisReset();
            wxFrame* pViewer = new wxFrame(nullptr, wxID_ANY, "File", wxPoint(20, 20), wxSize(900, 350));
            TextPanel* pPanel = new TextPanel(pViewer, "File contents");
            pViewer->Show();
            settle();
            wxStopWatch watch;
            if (kind == 0) {
                pPanel->pText->LoadFile(path);
            } else {
                // What the read command does once the file is chosen.
                std::string bytes;
                int readError = 0;
                if (FILE* pFile = std::fopen(pathBytes.c_str(), "rb")) {
                    readError = readWholeFile(pFile, bytes);
                    std::fclose(pFile);
                }
                messagesSetInputFileName(pathBytes.c_str(), 0);
                viewerReadLines(pPanel->pText,
                                decodeDonationList(std::move(bytes), readError, listFormatOf(pathBytes.c_str())));
                messagesSetInputFileName(nullptr, -1);
            }
            settle();
            long elapsed = watch.Time();
            long& best = kind == 0 ? bestPlain : bestViewer;
            if (best < 0 || elapsed < best) best = elapsed;
            std::fprintf(stderr, "round %d %s: %ld ms, %d lines\n", round + 1, kind == 0 ? "plain" : "viewer",
                         elapsed, pPanel->pText->GetNumberOfLines());
            pViewer->Destroy();
            settle();
        }
    }
    std::printf("plain LoadFile:            %ld ms\n", bestPlain);
    std::printf("read, classify and colour: %ld ms\n", bestViewer);
    std::printf("ratio: %.2f\n", bestPlain > 0 ? static_cast<double>(bestViewer) / bestPlain : 0.0);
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
