// Reading a donation list into a viewer window.
//
// The file is read as bytes and split into records as the batch reader
// splits it (DonationList: tab-separated lines, or comma-separated values
// for a name ending in ".csv", with the columns chosen for the list), and
// each record is classified as the batch reader classifies it; the viewer
// shows the text as it is, decoded as UTF-8 when the whole file is valid
// UTF-8 (after UTF-16 is turned into UTF-8) and as Windows-1252 otherwise,
// one row per line, and colours every line of a record as the record.
// A list already read in this run is refused, so that no amount is counted
// twice.  Positions handed to the classifier count the characters of the
// viewer's text with each line break as one character, so a click on a
// problem can select the line.
#include "viewer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "messages.h"
#include "panels.h"
#include "paths.h"

namespace {

struct LineColours {
    bool setText;
    wxColour text;
    bool setBackground;
    wxColour background;
    int warnings;
    int errors;
};

// Colours and counts by what a classification means (lineMeaning);
// "unchanged" colours keep the style that the loaded text already has.
LineColours coloursFor(LineProcessingType_t result) {
    const wxColour black(0, 0, 0), green(0, 255, 0), yellow(255, 255, 0), blue(0, 0, 255);
    static const LineColours isError{true, errorStyle().GetTextColour(), true, errorStyle().GetBackgroundColour(), 0,
                                     1};
    static const LineColours isWarning{
        true, warningStyle().GetTextColour(), true, warningStyle().GetBackgroundColour(), 1, 0};
    switch (lineMeaning(result).mark) {
    case MarkComment: return {true, green, true, black, 0, 0};
    case MarkIgnored: return {true, yellow, true, black, 0, 0};
    case MarkBinding: return {true, green, false, wxColour(), 0, 0};
    case MarkAmount: return {true, blue, false, wxColour(), 0, 0};
    case MarkWarning: return isWarning;
    case MarkError: return isError;
    case MarkPlain:
    default: return {false, wxColour(), false, wxColour(), 0, 0};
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

Openfile::Openfile(wxFrame* pParent) : FileName(), pWXframe(pParent), ForWriting(false) {}

bool Openfile::ReadFile(TextPanel* pFileContents, int fileID) {
    ForWriting = false;
    const std::string path = FileName.utf8_string();
    messagesToConsole("read: %s\n", path.c_str());
    messagesCheckOutput();

    FILE* pFile = std::fopen(FileName.fn_str(), "rb");
    if (pFile != nullptr && !rememberDonationList(pFile, path)) {
        std::fclose(pFile);
        return false;
    }
    int readError = 0;
    if (pFileContents) {
        wxTextCtrl* pText = pFileContents->pText;
        pText->SetEditable(true);
        std::string bytes;
        if (pFile) readError = readWholeFile(pFile, bytes);
        DonationListText list = decodeDonationList(std::move(bytes), readError, listFormatOf(path.c_str()));
        ProcessText processor;
        messagesSetInputFileName(path.c_str(), fileID);
        processor.processLines(pText, list); // a read error is reported after the lines
        processor.readErrorCount = messagesErrorCount;
        processor.readWarningCount = messagesWarningCount;
        messagesToConsole("%d errors and %d warnings reading %s\n", processor.readErrorCount,
                          processor.readWarningCount, path.c_str());
        pText->SetEditable(false);
        messagesSetInputFileName(nullptr, -1);
    }
    bool loaded = pFile != nullptr && pFileContents != nullptr;
    if (pFile) std::fclose(pFile);
    if (loaded && readError == 0) {
        messagesSay(MessageTypeComment, 0, -1, "Reading sources of funding from '%s'", path.c_str());
    } else if (!loaded) {
        messagesSay(MessageTypeError, 0, -1, "Failed to read sources of funding from '%s'", path.c_str());
    }
    messagesCheckOutput();
    return true;
}

ProcessText::ProcessText() : readErrorCount(0), readWarningCount(0) {}

void ProcessText::processLines(wxTextCtrl* pText, const DonationListText& list) {
    readErrorCount = 0;
    readWarningCount = 0;
    if (!pText) return;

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
        LineColours colours = coloursFor(reader.process(*pRecord, lineStarts[first]));
        readWarningCount += colours.warnings;
        readErrorCount += colours.errors;
        runs.add(lineStarts[first], lineStarts[last + 1] - 1, colours);
    }
    runs.flush();
    pText->Thaw();
    reader.reportReadError();
}
