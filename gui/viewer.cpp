// How a viewer reads and shows its list.
//
// The file is read whole as bytes, decoded for the screen (textdecoding.h)
// and shown as it is, one row per line; the bytes are then split into
// records as the batch reader splits them (DonationList: tab-separated
// lines, or comma-separated values for a name ending in ".csv", with the
// columns chosen for the list) and each record classified as the batch
// reader classifies it, every line of a record taking the record's colours.
// Positions handed to the classifier count the characters of the viewer's
// text with each line break as one character, so a click on a problem can
// select the line.  A list is remembered as read before any of it is, so
// that no amount is counted twice.
#include "viewer.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "messages.h"
#include "textpanel.h"
#include "paths.h"
#include "linesplitter.h"
#include "listreader.h"

namespace {

struct LineColours {
    bool setText;
    wxColour text;
    bool setBackground;
    wxColour background;
};

// Colours by what a classification means (lineMeaning); "unchanged"
// colours keep the style that the loaded text already has.
LineColours coloursFor(LineProcessingType_t result) {
    const wxColour black(0, 0, 0), green(0, 255, 0), yellow(255, 255, 0), blue(0, 0, 255);
    static const LineColours isError{true, errorStyle().GetTextColour(), true, errorStyle().GetBackgroundColour()};
    static const LineColours isWarning{true, warningStyle().GetTextColour(), true,
                                       warningStyle().GetBackgroundColour()};
    switch (lineMeaning(result).mark) {
    case MarkComment: return {true, green, true, black};
    case MarkIgnored: return {true, yellow, true, black};
    case MarkBinding: return {true, green, false, wxColour()};
    case MarkAmount: return {true, blue, false, wxColour()};
    case MarkWarning: return isWarning;
    case MarkError: return isError;
    case MarkPlain:
    default: return {false, wxColour(), false, wxColour()};
    }
}

bool sameColours(const LineColours& a, const LineColours& b) {
    return a.setText == b.setText && a.setBackground == b.setBackground && (!a.setText || a.text == b.text) &&
           (!a.setBackground || a.background == b.background);
}

// Colours ranges of a text control.  The toolkit's cost of styling a range
// grows with the size of the text, so neighbouring ranges with the same
// colours are styled as one (the line breaks between them take the colours
// too, which shows as nothing).
class ColourRuns {
public:
    explicit ColourRuns(wxTextCtrl* pText) : pText(pText) {}
    // Colours the characters from start to end (the position after the last),
    // which follow every range added before.
    void add(long start, long end, const LineColours& colours) {
        if (!colours.setText && !colours.setBackground) {
            flush();
        } else if (runStart >= 0 && runEnd + 1 == start && sameColours(run, colours)) {
            runEnd = end;
        } else {
            flush();
            runStart = start, runEnd = end, run = colours;
        }
    }
    // Styles the range under way.
    void flush() {
        if (runStart < 0) return;
        wxTextAttr style;
        if (run.setText) style.SetTextColour(run.text);
        if (run.setBackground) style.SetBackgroundColour(run.background);
        pText->SetStyle(runStart, runEnd, style);
        runStart = -1;
    }

private:
    wxTextCtrl* pText;
    long runStart = -1, runEnd = -1;
    LineColours run{};
};

} // namespace

int readWholeFile(FILE* pFile, std::string& bytes) {
    bytes.clear();
    FileByteSource source(pFile);
    return readAllBytes(source, bytes);
}

void viewerReadLines(wxTextCtrl* pText, const DonationListText& list) {
    wxString shown;
    for (size_t i = 0; i < list.shownLines.size(); ++i) {
        if (i > 0) shown += '\n';
        shown += list.shownLines[i];
    }
    pText->Freeze();
    pText->ChangeValue(shown);

    // Where each shown line starts in the viewer's text, a line break
    // counting one character.
    std::vector<long> lineStarts(list.shownLines.size() + 1, 0);
    for (size_t i = 0; i < list.shownLines.size(); ++i)
        lineStarts[i + 1] = lineStarts[i] + static_cast<long>(list.shownLines[i].length()) + 1;

    // The records as the batch reader reads them; each colours the lines
    // from its first to its last.
    ColourRuns runs(pText);
    MemoryByteSource source(list.bytes.data(), list.bytes.size(), list.readError);
    DonationList reader(source, list.format);
    for (const ListRecord* pRecord; (pRecord = reader.next()) != nullptr;) {
        size_t first = static_cast<size_t>(pRecord->number - 1);
        if (first >= list.shownLines.size()) break;
        size_t last = std::min(static_cast<size_t>(pRecord->lastNumber - 1), list.shownLines.size() - 1);
        runs.add(lineStarts[first], lineStarts[last + 1] - 1, coloursFor(reader.process(*pRecord, lineStarts[first])));
    }
    runs.flush();
    pText->Thaw();
    reader.reportReadError();
}

Viewer::Viewer()
    : wxFrame(nullptr, wxID_ANY, "Read File Frame", wxPoint(100, 400), wxSize(900, 350)), pContents(nullptr) {
    wxPanel* pPanel = new wxPanel(this, wxID_ANY);
    pContents = new TextPanel(pPanel, "File contents");
    wxBoxSizer* pHbox = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* pVbox = new wxBoxSizer(wxVERTICAL);
    pVbox->Add(pContents, 1, wxEXPAND | wxALL, 2);
    pHbox->Add(pVbox, 1, wxEXPAND | wxALL, 0);
    pPanel->SetSizer(pHbox);

    // Every message names a line: the status line says where the caret is.
    wxStatusBar* pStatus = CreateStatusBar(1);
    wxTextCtrl* pText = pContents->pText;
    pText->Bind(wxEVT_UPDATE_UI, [pStatus, pText](wxUpdateUIEvent&) {
        long column = 0, row = 0;
        if (!pText->PositionToXY(pText->GetInsertionPoint(), &column, &row)) return;
        wxString where = wxString::Format("Line %ld of %d", row + 1, pText->GetNumberOfLines());
        if (pStatus->GetStatusText(0) != where) pStatus->SetStatusText(where, 0);
    });
}

Viewer::~Viewer() {
    if (pHolder == nullptr || *pHolder != this) return;
    *pHolder = nullptr;
    messagesToConsole("TextPanel removed\n");
}

wxTextCtrl* Viewer::listText() const { return pContents->pText; }

bool Viewer::readList(const wxString& path, int fileID) {
    const std::string name = path.utf8_string();
    messagesToConsole("read: %s\n", name.c_str());
    messagesCheckOutput();

    FILE* pFile = std::fopen(path.fn_str(), "rb");
    if (pFile != nullptr && !rememberDonationList(pFile, name)) {
        std::fclose(pFile);
        return false;
    }
    wxTextCtrl* pText = listText();
    pText->SetEditable(true);
    std::string bytes;
    int readError = 0;
    if (pFile) readError = readWholeFile(pFile, bytes);
    DonationListText list = decodeDonationList(std::move(bytes), readError, listFormatOf(name.c_str()));
    messagesSetInputFileName(name.c_str(), fileID);
    viewerReadLines(pText, list); // a read error is reported after the lines
    messagesToConsole("%d errors and %d warnings reading %s\n", messagesErrorCount, messagesWarningCount, name.c_str());
    pText->SetEditable(false);
    messagesSetInputFileName(nullptr, -1);

    if (pFile == nullptr) {
        messagesSay(MessageTypeError, 0, -1, "Failed to read sources of funding from '%s'", name.c_str());
    } else {
        std::fclose(pFile);
        if (readError == 0)
            messagesSay(MessageTypeComment, 0, -1, "Reading sources of funding from '%s'", name.c_str());
    }
    messagesCheckOutput();
    SetTitle("File: " + path);
    return true;
}

bool Viewer::showLine(long lineNumber, long position) {
    Show();
    Raise();
    wxTextCtrl* pText = listText();
    long length = lineNumber >= 1 ? pText->GetLineLength(lineNumber - 1) : 0;
    textSelectCentred(pText, position, position + length);
    return lineNumber >= 0 && position >= 0;
}
