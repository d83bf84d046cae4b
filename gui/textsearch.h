// Finding text in the UTF-8 text of a viewer, as bytes, fast enough for a
// list of a million lines.  Exports textFind.
#ifndef QUINDLE_GUI_TEXTSEARCH_H
#define QUINDLE_GUI_TEXTSEARCH_H

#include <string>

// Where what occurs in the length bytes at pText: searching down, the first
// occurrence that starts at from or after it; searching up, the last that
// starts before from.  Without matchCase, ASCII letters match in either
// case (other bytes only themselves); with wholeWord, an occurrence counts
// only between characters that are not letters, digits or '_' (bytes of
// characters beyond ASCII count as letters).  -1 when there is none, and for
// an empty what.
long textFind(const char* pText, long length, const std::string& what, long from, bool down, bool matchCase,
              bool wholeWord);

#endif
