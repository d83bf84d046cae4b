// How a viewer reads and shows its list.
//
// The list is read three times from its start, a block at a time, so that
// no copy of it is held: once to tell whether it is UTF-8 throughout, once
// as the text shown (textdecoding.h), appended to the viewer's text piece
// by piece, and once as records, split as the batch reader splits them
// (DonationList: tab-separated lines, or comma-separated values for a name
// ending in ".csv", with the columns chosen for the list).  Each record is
// classified as the batch reader classifies it once the text shown reaches
// its last line, and every line of a record takes the record's style;
// neighbouring records of one style are styled as one range.  The starts of
// the lines shown and not yet classified are kept, and the position handed
// to the classifier is the byte offset of a record's first line in the
// viewer's text, where a click on a problem selects it.
//
// A list is remembered as read before any of it is, so that no amount is
// counted twice.  Its reading runs under the donor table's journal and a
// checkpoint of the message channel and the main window's panels: a
// cancelled reading puts all of them back and forgets the list.
#include "viewer.h"

#include <wx/accel.h>
#include <wx/app.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <utility>

#include "bridge.h"
#include "donortable.h"
#include "identifiers.h"
#include "menus.h"
#include "messages.h"
#include "paths.h"
#include "readprogress.h"
#include "textdecoding.h"
#include "remembered.h"
#include "textpanel.h"
#include "textsearch.h"

namespace {

// The style of each mark of a classification (lineMeaning).
const TextStyle_t markStyles[] = {
    StylePlain,   // MarkPlain
    StyleComment, // MarkComment
    StyleIgnored, // MarkIgnored
    StyleBinding, // MarkBinding
    StyleAmount,  // MarkAmount
    StyleWarning, // MarkWarning
    StyleError,   // MarkError
};
static_assert(sizeof markStyles / sizeof markStyles[0] == MarkError + 1, "a style for every mark");

TextStyle_t styleOf(LineProcessingType_t result) { return markStyles[lineMeaning(result).mark]; }

// The style of a record by the worst message its reading gave (the counts
// before it: errors, warnings), or else by its classification: a date that
// is no date is an error, not merely a line ignored.
TextStyle_t worstStyle(LineProcessingType_t result, int errorsBefore, int warningsBefore) {
    if (messagesErrorCount > errorsBefore) return StyleError;
    TextStyle_t style = styleOf(result);
    if (messagesWarningCount > warningsBefore && style != StyleError) return StyleWarning;
    return style;
}

// Styles ranges of a panel's text, neighbouring ranges of one style as one
// (the line breaks between them take the style too, which shows as nothing).
class StyleRuns {
public:
    explicit StyleRuns(TextPanel* pPanel) : pPanel(pPanel) {}
    // Styles the bytes from start to end (the position after the last),
    // which follow every range added before.
    void add(long start, long end, TextStyle_t style) {
        if (style == StylePlain) {
            flush();
        } else if (runStart >= 0 && runEnd + 1 == start && style == run) {
            runEnd = end;
        } else {
            flush();
            runStart = start, runEnd = end, run = style;
        }
    }
    // Styles the range under way.
    void flush() {
        if (runStart < 0) return;
        pPanel->styleRange(runStart, runEnd, run);
        runStart = -1;
    }

private:
    TextPanel* pPanel;
    long runStart = -1, runEnd = -1;
    TextStyle_t run = StylePlain;
};

// The text shown of a list, appended to the panel as the records need it,
// with the starts of the lines not yet classified.
class ShownLines {
public:
    ShownLines(TextPanel* pPanel, ByteSource& text, bool isUtf8) : pPanel(pPanel), shown(text, isUtf8) {}
    // Appends pieces until line (from 0) is shown whole; false when the
    // text ends before it.
    bool reach(long line) {
        while (line >= shownLines()) {
            if (!appendPiece()) return false;
        }
        return true;
    }
    // Appends what is left.
    void finish() {
        while (appendPiece()) {
        }
    }
    long shownLines() const { return firstKept + static_cast<long>(starts.size()); }
    // Where line starts, and where its text ends (before its line break);
    // lines before first are forgotten.
    long startOf(long line) const { return starts[static_cast<size_t>(line - firstKept)]; }
    long endOf(long line) const { return line + 1 < shownLines() ? startOf(line + 1) - 1 : length; }
    void forgetBefore(long first) {
        for (; firstKept < first && starts.size() > 1; ++firstKept) starts.pop_front();
    }

private:
    bool appendPiece() {
        piece.clear();
        if (!shown.next(piece)) return false;
        if (length == 0 && starts.empty()) starts.push_back(0);
        for (const char* p = piece.data(); (p = static_cast<const char*>(
                                                 std::memchr(p, '\n', piece.data() + piece.size() - p))) != nullptr;
             ++p)
            starts.push_back(length + (p - piece.data()) + 1);
        pPanel->appendUtf8(piece.data(), piece.size());
        length += static_cast<long>(piece.size());
        return true;
    }

    TextPanel* pPanel;
    ShownText shown;
    std::string piece;
    std::deque<long> starts; // of lines firstKept on
    long firstKept = 0;
    long length = 0; // bytes shown
};

constexpr long recordsBetweenProgress = 4096;

// A file read from its start by every source made; a file that cannot be
// opened reads as a read error.
class PathSource : public ByteSource {
public:
    explicit PathSource(const std::string& path) : pFile(std::fopen(path.c_str(), "rb")), error(errno) {}
    ~PathSource() override {
        if (pFile) std::fclose(pFile);
    }
    PathSource(const PathSource&) = delete;
    PathSource& operator=(const PathSource&) = delete;
    long read(char* pBuffer, size_t size) override {
        if (pFile == nullptr) {
            errno = error;
            return -1;
        }
        return FileByteSource(pFile).read(pBuffer, size);
    }

private:
    FILE* pFile;
    int error;
};

// Everything a reading changes outside its viewer: the donor table (in its
// journal), the message counts and log, and the main window's panels, kept
// unless taken back before the checkpoint goes.
class ReadCheckpoint {
public:
    ReadCheckpoint() : undoable(donorTableJournalBegin()), messages(messagesCheckpoint()), panels(bridgeRows()) {}
    ~ReadCheckpoint() {
        if (undoable) donorTableJournalEnd();
    }
    ReadCheckpoint(const ReadCheckpoint&) = delete;
    ReadCheckpoint& operator=(const ReadCheckpoint&) = delete;
    void takeBack() {
        donorTableJournalUndo();
        messagesRestore(messages);
        bridgeTakeBack(panels);
    }

    const bool undoable; // the table's journal is open: the reading can be taken back

private:
    MessagesCheckpoint messages;
    BridgeRows panels;
};

const MenuEntry searchMenu[] = {
    {CommandFind, "&Find...\tCtrl-F", "Find text in the list"},
    {CommandFindNext, "Find &Next\tF3", "Find the text again further down"},
    {CommandFindPrevious, "Find &Previous\tShift-F3", "Find the text again further up"},
    {0, nullptr, nullptr},
    {CommandGoToLine, "&Go to Line...\tCtrl-G", "Select a line by its number"},
};

const MenuEntry windowMenu[] = {
    {CommandBackToProblems, "&Back to the Problems\tF6", "Bring the main window forward, in its problems panel"},
    {CommandCloseViewer, "&Close\tCtrl-W", "Close this viewer (Esc too)"},
};

} // namespace

ListBytes listBytesInMemory(const std::string* pBytes, int readError) {
    return [pBytes, readError] {
        return std::unique_ptr<ByteSource>(new MemoryByteSource(pBytes->data(), pBytes->size(), readError));
    };
}

bool viewerReadLines(TextPanel* pPanel, const ListBytes& bytes, size_t size, ListFormat_t format,
                     ReadProgress* pProgress, int* pReadError) {
    bool isUtf8 = true;
    std::string sheetText; // a workbook's chosen sheet: its rows as lines of their cells, row n as line n
    std::unique_ptr<ByteSource> pShownRaw;
    if (listIsWorkbook(format)) {
        std::unique_ptr<ByteSource> pRaw = bytes();
        std::vector<std::string> rows;
        sheetShownLines(*pRaw, format == ListOds ? SheetOds : SheetXlsx, rows);
        for (size_t row = 0; row < rows.size(); ++row) (sheetText += row > 0 ? "\n" : "") += rows[row];
        pShownRaw.reset(new MemoryByteSource(sheetText.data(), sheetText.size(), 0));
    } else {
        std::unique_ptr<ByteSource> pRaw = bytes();
        TextSource text(*pRaw);
        isUtf8 = listIsUtf8(text);
        pShownRaw = bytes();
    }
    TextSource shownText(*pShownRaw);
    ShownLines shown(pPanel, shownText, isUtf8);
    pPanel->pText->Allocate(static_cast<int>(std::min<size_t>(size + 1, 1u << 30)));

    // The records as the batch reader reads them; each styles the lines
    // from its first to its last.
    StyleRuns runs(pPanel);
    std::unique_ptr<ByteSource> pRecordsRaw = bytes();
    DonationList reader(*pRecordsRaw, format);
    long records = 0;
    for (const ListRecord* pRecord; (pRecord = reader.next()) != nullptr;) {
        long first = pRecord->number - 1;
        long last = pRecord->lastNumber - 1;
        if (!shown.reach(first)) break;
        shown.reach(last);
        last = std::min(last, shown.shownLines() - 1);
        long start = shown.startOf(first);
        int errors = messagesErrorCount, warnings = messagesWarningCount;
        LineProcessingType_t result = reader.process(*pRecord, start);
        runs.add(start, shown.endOf(last), worstStyle(result, errors, warnings));
        shown.forgetBefore(first);
        if (pProgress != nullptr && ++records % recordsBetweenProgress == 0) {
            double share = size > 0 ? static_cast<double>(pRecord->start) / static_cast<double>(size) : 0;
            if (!pProgress->update(pRecord->lastNumber, share)) return false;
        }
    }
    runs.flush();
    shown.finish();
    // Every byte is styled as it is to stay: the control asks for no more.
    pPanel->pText->StartStyling(pPanel->pText->GetLength());
    reader.reportReadError();
    if (pReadError != nullptr) *pReadError = reader.readError();
    return true;
}

Viewer::Viewer()
    : wxFrame(nullptr, wxID_ANY, "Read File Frame", wxPoint(100, 400), wxSize(900, 350)), pContents(nullptr) {
    wxMenuBar* pMenuBar = new wxMenuBar;
    pMenuBar->Append(menuOf(searchMenu), "&Search");
    pMenuBar->Append(menuOf(windowMenu), "&Window");
    SetMenuBar(pMenuBar);
    wxAcceleratorEntry escape(wxACCEL_NORMAL, WXK_ESCAPE, CommandCloseViewer);
    SetAcceleratorTable(wxAcceleratorTable(1, &escape));
    Bind(wxEVT_MENU, [](wxCommandEvent&) { bridgeFocusProblems(); }, CommandBackToProblems);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, CommandCloseViewer);
    Bind(wxEVT_MENU, &Viewer::OnFind, this, CommandFind);
    Bind(wxEVT_MENU, &Viewer::OnFindAgain, this, CommandFindNext);
    Bind(wxEVT_MENU, &Viewer::OnFindAgain, this, CommandFindPrevious);
    Bind(wxEVT_MENU, &Viewer::OnGoToLine, this, CommandGoToLine);
    Bind(wxEVT_FIND, &Viewer::OnFindDialog, this);
    Bind(wxEVT_FIND_NEXT, &Viewer::OnFindDialog, this);
    Bind(wxEVT_FIND_CLOSE, &Viewer::OnFindDialog, this);

    wxPanel* pPanel = new wxPanel(this, wxID_ANY);
    pContents = new TextPanel(pPanel, "File contents");
    pContents->setFont(reportFont());
    wxBoxSizer* pHbox = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* pVbox = new wxBoxSizer(wxVERTICAL);
    pVbox->Add(pContents, 1, wxEXPAND | wxALL, 2);
    pHbox->Add(pVbox, 1, wxEXPAND | wxALL, 0);
    pPanel->SetSizer(pHbox);

    // Every message names a line: the status line says where the caret is,
    // and after it what a search did not find.
    wxStatusBar* pStatus = CreateStatusBar(2);
    wxStyledTextCtrl* pText = pContents->pText;
    pText->SetMarginType(0, wxSTC_MARGIN_NUMBER);
    pText->Bind(wxEVT_UPDATE_UI, [pStatus, pText](wxUpdateUIEvent&) {
        int line = pText->LineFromPosition(pText->GetCurrentPos());
        wxString where = wxString::Format("Line %d of %d", line + 1, pText->GetLineCount());
        if (pStatus->GetStatusText(0) != where) pStatus->SetStatusText(where, 0);
    });    // The size the user last gave a viewer.
    rememberedSizeOf(this, "Viewer", wxGetClientDisplayRect().GetSize());
}

Viewer::~Viewer() {
    if (pFindDialog != nullptr) pFindDialog->Destroy();
    if (pHolder == nullptr || *pHolder != this) return;
    *pHolder = nullptr;
    messagesToConsole("TextPanel removed\n");
}

wxStyledTextCtrl* Viewer::listText() const { return pContents->pText; }

ReadOutcome_t Viewer::readList(const wxString& path, int fileID, wxString* pReason) {
    const std::string name = path.utf8_string();
    messagesToConsole("read: %s\n", name.c_str());
    messagesCheckOutput();

    const std::string fileName(path.fn_str());
    FILE* pFile = openDonationList(fileName);
    if (pFile == nullptr) {
        const char* pWhy = std::strerror(errno);
        messagesSay(MessageTypeError, 0, -1, "Failed to read sources of funding from '%s': %s", name.c_str(), pWhy);
        messagesCheckOutput();
        if (pReason != nullptr) *pReason = wxString(pWhy);
        return ReadFailed;
    }
    if (!rememberDonationList(pFile, name)) {
        std::fclose(pFile);
        return ReadRefused;
    }
    size_t size = 0;
    struct stat info;
    if (fstat(fileno(pFile), &info) == 0 && info.st_size > 0) size = static_cast<size_t>(info.st_size);
    ListBytes bytes = [fileName] { return std::unique_ptr<ByteSource>(new PathSource(fileName)); };

    ReadCheckpoint before;
    ReadProgress progress(wxTheApp->GetTopWindow(), wxString::FromUTF8(name.substr(name.rfind('/') + 1)));
    messagesSetInputFileName(name.c_str(), fileID);
    int readError = 0;
    bool whole = viewerReadLines(pContents, bytes, size, listFormatOf(name.c_str()),
                                 before.undoable ? &progress : nullptr, &readError);
    if (whole) {
        messagesToConsole("%d errors and %d warnings reading %s\n", messagesErrorCount, messagesWarningCount,
                          name.c_str());
    }
    messagesSetInputFileName(nullptr, -1);
    if (!whole) {
        before.takeBack();
        forgetDonationList(pFile);
        std::fclose(pFile);
        messagesSay(MessageTypeComment, 0, -1, "Reading of '%s' cancelled: nothing of it was kept", name.c_str());
        messagesCheckOutput();
        return ReadCancelled;
    }

    std::fclose(pFile);
    if (readError == 0) messagesSay(MessageTypeComment, 0, -1, "Reading sources of funding from '%s'", name.c_str());
    messagesCheckOutput();
    SetTitle("File: " + path);
    // Room in the margin for the largest line number.
    wxStyledTextCtrl* pText = listText();
    pText->SetMarginWidth(0, pText->TextWidth(wxSTC_STYLE_LINENUMBER,
                                              wxString::Format(" %d ", pText->GetLineCount())));
    return ReadDone;
}

bool Viewer::showLine(long lineNumber, long position) {
    Show();
    Raise();
    if (lineNumber >= 1) selectLine(lineNumber);
    return lineNumber >= 0 && position >= 0;
}

void Viewer::selectLine(long line) {
    wxStyledTextCtrl* pText = listText();
    int row = static_cast<int>(std::clamp(line, 1L, static_cast<long>(pText->GetLineCount())) - 1);
    textSelectCentred(pText, pText->PositionFromLine(row), pText->GetLineEndPosition(row));
}

void Viewer::OnGoToLine(wxCommandEvent&) {
    wxStyledTextCtrl* pText = listText();
    int lines = pText->GetLineCount();
    wxTextEntryDialog dialog(this, wxString::Format("Line number (1 to %d):", lines), "Go to Line",
                             wxString::Format("%d", pText->LineFromPosition(pText->GetCurrentPos()) + 1));
    if (dialog.ShowModal() != wxID_OK) return;
    long line = 0;
    if (!dialog.GetValue().Trim().Trim(false).ToLong(&line)) {
        wxBell();
        return;
    }
    selectLine(line);
}

void Viewer::OnFind(wxCommandEvent&) {
    if (pFindDialog == nullptr) {
        wxStyledTextCtrl* pText = listText();
        if (!pText->GetSelectedText().empty() && !pText->GetSelectedText().Contains("\n"))
            findData.SetFindString(pText->GetSelectedText());
        pFindDialog = new wxFindReplaceDialog(this, &findData, "Find");
    }
    pFindDialog->Show();
    pFindDialog->Raise();
}

void Viewer::OnFindAgain(wxCommandEvent& event) {
    if (findData.GetFindString().empty()) {
        OnFind(event);
        return;
    }
    findNext(event.GetId() == CommandFindNext);
}

void Viewer::OnFindDialog(wxFindDialogEvent& event) {
    if (event.GetEventType() == wxEVT_FIND_CLOSE) {
        pFindDialog->Destroy();
        pFindDialog = nullptr;
        return;
    }
    findData.SetFindString(event.GetFindString());
    findData.SetFlags(event.GetFlags());
    findNext((event.GetFlags() & wxFR_DOWN) != 0);
}

void Viewer::findNext(bool down) {
    wxStyledTextCtrl* pText = listText();
    const wxString& what = findData.GetFindString();
    if (what.empty()) return;
    bool matchCase = (findData.GetFlags() & wxFR_MATCHCASE) != 0;
    bool wholeWord = (findData.GetFlags() & wxFR_WHOLEWORD) != 0;
    const wxScopedCharBuffer needle = what.utf8_str();
    long length = pText->GetLength();
    long found = -1, end = -1;
    if (matchCase || what.IsAscii()) {
        // The text in one piece, searched as bytes.
        const char* pWhole = pText->GetCharacterPointer();
        std::string wanted(needle.data(), needle.length());
        found = textFind(pWhole, length, wanted, down ? pText->GetSelectionEnd() : pText->GetSelectionStart(), down,
                         matchCase, wholeWord);
        if (found < 0) found = textFind(pWhole, length, wanted, down ? 0 : length, down, matchCase, wholeWord);
        end = found + static_cast<long>(wanted.size());
    } else {
        // Letters beyond ASCII in either case: the control's own search.
        int flags = wholeWord ? wxSTC_FIND_WHOLEWORD : 0;
        int matchEnd = -1;
        int from = down ? pText->GetSelectionEnd() : pText->GetSelectionStart();
        found = pText->FindText(from, down ? length : 0, what, flags, &matchEnd);
        if (found < 0) found = pText->FindText(down ? 0 : length, down ? length : 0, what, flags, &matchEnd);
        end = matchEnd;
    }
    if (found < 0) {
        GetStatusBar()->SetStatusText(wxString::Format("Not found: %s", what), 1);
        wxBell();
        return;
    }
    GetStatusBar()->SetStatusText(wxEmptyString, 1);
    textSelectCentred(pText, found, end);
}
