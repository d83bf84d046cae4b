// Donation lists and the core's narrow text decoded for the windows; none of
// it needs a display.  Exports listIsUtf8, ShownText and textFromCoreBytes.
#ifndef QUINDLE_GUI_TEXTDECODING_H
#define QUINDLE_GUI_TEXTDECODING_H

#include <wx/string.h>

#include <string>
#include <vector>

#include "bytesource.h"

// Whether the text of a list (as TextSource gives it: UTF-16 turned into
// UTF-8) is well-formed UTF-8 from its first line on, a leading UTF-8
// byte-order mark not counted; the bytes before a read error are judged.
bool listIsUtf8(ByteSource& text);

// The text a viewer shows of a list, handed over piece by piece so that no
// copy of the whole list is made: the lines as the batch reader splits them
// (at line feeds, and at carriage returns that no line feed follows; a
// leading UTF-8 byte-order mark dropped; a line cut short by a read error
// left out), decoded as UTF-8 when the whole list is (listIsUtf8) and as
// Windows-1252 otherwise, and joined by line feeds, with none after the
// last line.  Characters that would break a line or end the text are shown
// as visible symbols, so that every line of the list stays one line.
class ShownText {
public:
    // The lines of text (a TextSource over the list's bytes).
    ShownText(ByteSource& text, bool isUtf8) : text(text), isUtf8(isUtf8) {}
    // Appends the next piece of the shown text to shown, in UTF-8; false,
    // with nothing appended, once all of it has been.  A piece ends at a
    // line's end, so what has been handed over is whole lines.
    bool next(std::string& shown);
    // Bytes of the list's text taken in so far.
    size_t consumed() const { return taken; }

private:
    // Appends the shown form of n bytes of the list at p to held; the last
    // bytes of a sequence that the input may yet complete stay in tail.
    void decode(const char* p, size_t n, bool atEnd);

    ByteSource& text;
    bool isUtf8;
    bool started = false; // past a leading byte-order mark
    bool ended = false;
    size_t taken = 0;
    std::string tail; // undecided bytes: a carriage return, or the start of a sequence
    std::string held; // decoded, from the last line feed on: the line under way
};

// Text of the core (names and lines from donation lists included) as the
// windows show it: each well-formed UTF-8 sequence as UTF-8, any other byte
// as Windows-1252.
wxString textFromCoreBytes(const char* pText);

#endif
