// Reading a donation list into a viewer window.
//
// The file is read as bytes and split at line feeds.  The classifier gets
// each line's own bytes, as the batch reader would hand them over (a leading
// UTF-8 byte order mark dropped, a carriage return before the line feed
// kept), cut to 255 bytes; the viewer shows the text decoded, as UTF-8 when
// the whole file is valid UTF-8 and as Windows-1252 otherwise, one row per
// line.  Positions handed to the classifier count the characters of the
// viewer's text with each line break as one character, so a click on a
// problem can select the line.
#include "fileio.h"

#include <wx/filedlg.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "messages.h"
#include "panels.h"

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the five bytes it leaves undefined keep
// their Latin-1 control code, as Windows itself does.
const wchar_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

// Length of the UTF-8 sequence at p (at most n bytes), or 0 when it is not
// a well-formed one (overlong forms, surrogates and values above U+10FFFF
// included); the decoded character goes to *pChar.
size_t utf8Sequence(const unsigned char* p, size_t n, wchar_t* pChar) {
    unsigned c = p[0];
    size_t length;
    unsigned value;
    unsigned minimum;
    if (c < 0x80) {
        *pChar = static_cast<wchar_t>(c);
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        length = 2, value = c & 0x1F, minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3, value = c & 0x0F, minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4, value = c & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (length > n) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        value = (value << 6) | (p[i] & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *pChar = static_cast<wchar_t>(value);
    return length;
}

bool isValidUtf8(const std::string& bytes, size_t from) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    wchar_t ignored;
    for (size_t i = from; i < bytes.size();) {
        size_t length = utf8Sequence(p + i, bytes.size() - i, &ignored);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// A character the text control would take for a line break, or that would
// end the text early, is shown as a visible stand-in so that every line of
// the file stays one row of the viewer.
wchar_t shownCharacter(wchar_t c) {
    switch (c) {
    case 0x0000: return 0x2400; // NUL: symbol for null
    case 0x000D: return 0x240D; // carriage return inside a line
    case 0x2028: return 0x21B5; // line separator
    case 0x2029: return 0x00B6; // paragraph separator
    default: return c;
    }
}

wxString decodeLine(const char* pBytes, size_t n, bool isUtf8) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pBytes);
    std::wstring shown;
    shown.reserve(n);
    for (size_t i = 0; i < n;) {
        wchar_t c;
        size_t length = isUtf8 ? utf8Sequence(p + i, n - i, &c) : 0;
        if (length == 0) {
            unsigned byte = p[i];
            c = byte >= 0x80 && byte <= 0x9F ? cp1252High[byte - 0x80] : static_cast<wchar_t>(byte);
            length = 1;
        }
        shown.push_back(shownCharacter(c));
        i += length;
    }
    return wxString(shown);
}

struct LineColours {
    bool setText;
    wxColour text;
    bool setBackground;
    wxColour background;
    int warnings;
    int errors;
};

// Colours and counts by classification; "unchanged" colours keep the style
// that the loaded text already has.
LineColours coloursFor(LineProcessingType_t result) {
    const wxColour black(0, 0, 0), green(0, 255, 0), yellow(255, 255, 0), red(255, 0, 0), blue(0, 0, 255);
    switch (result) {
    case LineIsComment: return {true, green, true, black, 0, 0};
    case LineIsIgnored: return {true, yellow, true, black, 0, 0};
    case LineWithoutFields: return {true, black, true, yellow, 1, 0};
    case LineEmptyField2: return {true, black, true, red, 0, 1};
    case LineIsSourceType: return {true, green, false, wxColour(), 0, 0};
    case LineInvalidAmount: return {true, black, true, red, 0, 1};
    case LineZeroAmount: return {true, black, true, yellow, 1, 0};
    case LineIsFundingAmount: return {true, blue, false, wxColour(), 0, 0};
    case LineIsError: return {true, black, true, red, 0, 1};
    case LineIsBlank:
    default: return {false, wxColour(), false, wxColour(), 0, 0};
    }
}

bool sameColours(const LineColours& a, const LineColours& b) {
    return a.setText == b.setText && a.setBackground == b.setBackground && (!a.setText || a.text == b.text) &&
           (!a.setBackground || a.background == b.background);
}

constexpr size_t classifiedLineBytes = 255;

} // namespace

wxString textFromCoreBytes(const char* pText) {
    if (!pText) return wxString();
    // Messages may quote a single byte of a longer UTF-8 character; each
    // well-formed sequence is still read as UTF-8 and each stray byte alone.
    return decodeLine(pText, std::strlen(pText), true);
}

DonationListText decodeDonationList(const std::string& bytes) {
    DonationListText list;
    size_t start = 0;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
    list.isUtf8 = isValidUtf8(bytes, start);
    while (start < bytes.size()) {
        // A line ends at a line feed, or, as in the batch reader, at a
        // carriage return that neither a line feed nor the end of the file
        // follows (lists saved with carriage returns alone).
        size_t end = start;
        while (end < bytes.size() && bytes[end] != '\n' &&
               !(bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] != '\n'))
            ++end;
        list.lines.emplace_back(bytes, start, end - start);
        const std::string& line = list.lines.back();
        size_t shownLength = line.size();
        if (shownLength > 0 && line[shownLength - 1] == '\r') --shownLength; // a Windows line break is one break
        list.shownLines.push_back(decodeLine(line.data(), shownLength, list.isUtf8));
        start = end + 1;
    }
    return list;
}

bool readWholeFile(const wxString& path, std::string& bytes) {
    bytes.clear();
    FILE* pFile = std::fopen(path.fn_str(), "rb");
    if (!pFile) return false;
    char block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, pFile)) > 0) bytes.append(block, got);
    bool failed = std::ferror(pFile) != 0;
    int savedErrno = errno;
    std::fclose(pFile);
    errno = savedErrno;
    return !failed;
}

Openfile::Openfile(wxFrame* pParent) : FileName(), pWXframe(pParent), ForWriting(false) {}

void Openfile::ReadFile(TextPanel* pFileContents, int fileID) {
    ForWriting = false;
    wxFileDialog dialog(pWXframe, wxFileSelectorPromptStr, wxEmptyString, wxEmptyString,
                        wxFileSelectorDefaultWildcardStr, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return;
    FileName = dialog.GetPath();
    const std::string path = FileName.utf8_string();
    std::printf("read: %s\n", path.c_str());
    std::fflush(stdout);

    bool loaded = false;
    if (pFileContents) {
        wxTextCtrl* pText = pFileContents->pText;
        pText->SetEditable(true);
        std::string bytes;
        loaded = readWholeFile(FileName, bytes);
        DonationListText list = decodeDonationList(bytes);
        ProcessText processor;
        messagesSetInputFileName(path.c_str(), fileID);
        processor.processLines(pText, list);
        processor.readErrorCount = messagesErrorCount;
        processor.readWarningCount = messagesWarningCount;
        std::printf("%d errors and %d warnings reading %s\n", processor.readErrorCount, processor.readWarningCount,
                    path.c_str());
        pText->SetEditable(false);
        messagesSetInputFileName(nullptr, -1);
    }
    if (loaded) {
        messagesStartComment();
        messagesContinuationText(messagesFormat("Reading sources of funding from '%s'", path.c_str()));
    } else {
        messagesStartError(0, -1);
        messagesContinuationText(messagesFormat("Failed to read sources of funding from '%s'", path.c_str()));
    }
    messagesEOL();
    std::fflush(stdout);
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

    // The toolkit's cost of styling a range grows with the size of the text,
    // so neighbouring lines with the same colours are styled as one range
    // (the line breaks between them take the colours too, which shows as
    // nothing).
    long runStart = -1, runEnd = -1;
    LineColours run{};
    auto endRun = [&]() {
        if (runStart < 0) return;
        wxTextAttr style;
        if (run.setText) style.SetTextColour(run.text);
        if (run.setBackground) style.SetBackgroundColour(run.background);
        pText->SetStyle(runStart, runEnd, style);
        runStart = -1;
    };

    long currentPoint = 0;
    char lineText[classifiedLineBytes + 1];
    for (size_t i = 0; i < list.lines.size(); ++i) {
        const std::string& line = list.lines[i];
        size_t n = line.size() < classifiedLineBytes ? line.size() : classifiedLineBytes;
        std::memcpy(lineText, line.data(), n);
        lineText[n] = '\0';
        LineProcessingType_t result = processLine(lineText, static_cast<long>(i) + 1, currentPoint);

        LineColours colours = coloursFor(result);
        readWarningCount += colours.warnings;
        readErrorCount += colours.errors;
        long lineEnd = currentPoint + static_cast<long>(list.shownLines[i].length());
        if (colours.setText || colours.setBackground) {
            if (runStart >= 0 && runEnd + 1 == currentPoint && sameColours(run, colours)) {
                runEnd = lineEnd;
            } else {
                endRun();
                runStart = currentPoint, runEnd = lineEnd, run = colours;
            }
        } else {
            endRun();
        }
        currentPoint = lineEnd + 1;
    }
    endRun();
    pText->Thaw();
}
