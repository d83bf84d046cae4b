// Finding text in a viewer's text (see textsearch.h).
//
// The standard library's Boyer-Moore-Horspool searcher does the work, with
// ASCII letters folded to lower case in its hash and comparison when case
// does not matter; it skips ahead by up to the length of what is sought,
// so a name is found in a list of 30 MB in a few milliseconds.  Searching
// up walks the occurrences from the start of the text to from and keeps
// the last.
#include "textsearch.h"

#include <algorithm>
#include <functional>

namespace {

unsigned char folded(char c) {
    unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

struct FoldedHash {
    size_t operator()(char c) const { return folded(c); }
};
struct FoldedEqual {
    bool operator()(char a, char b) const { return folded(a) == folded(b); }
};

bool isWordByte(unsigned char byte) {
    return byte >= 0x80 || byte == '_' || (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
           (byte >= 'A' && byte <= 'Z');
}

// Whether the occurrence at at stands between bytes that are no part of a word.
bool wordAt(const char* pText, long length, long at, long size) {
    bool before = at > 0 && isWordByte(static_cast<unsigned char>(pText[at - 1]));
    bool after = at + size < length && isWordByte(static_cast<unsigned char>(pText[at + size]));
    return !before && !after;
}

// Every occurrence from first to last (the end of the text searched), in
// turn, to visit, until it returns false.
template <class Searcher, class Visit>
void occurrences(const Searcher& searcher, const char* pText, long length, long first, long last, long size,
                 bool wholeWord, Visit visit) {
    const char* pEnd = pText + last;
    for (const char* p = pText + first; p < pEnd;) {
        const char* pFound = std::search(p, pEnd, searcher);
        if (pFound == pEnd) return;
        long at = pFound - pText;
        if ((!wholeWord || wordAt(pText, length, at, size)) && !visit(at)) return;
        p = pFound + 1;
    }
}

template <class Searcher>
long find(const Searcher& searcher, const char* pText, long length, long size, long from, bool down, bool wholeWord) {
    long found = -1;
    if (down) {
        occurrences(searcher, pText, length, from, length, size, wholeWord, [&found](long at) {
            found = at;
            return false;
        });
    } else {
        // Occurrences that start before from, which may end after it.
        occurrences(searcher, pText, length, 0, std::min(length, from + size - 1), size, wholeWord, [&](long at) {
            if (at >= from) return false;
            found = at;
            return true;
        });
    }
    return found;
}

} // namespace

long textFind(const char* pText, long length, const std::string& what, long from, bool down, bool matchCase,
              bool wholeWord) {
    if (what.empty() || length <= 0) return -1;
    from = std::clamp(from, 0L, length);
    long size = static_cast<long>(what.size());
    if (matchCase) {
        std::boyer_moore_horspool_searcher<std::string::const_iterator> searcher(what.begin(), what.end());
        return find(searcher, pText, length, size, from, down, wholeWord);
    }
    std::boyer_moore_horspool_searcher<std::string::const_iterator, FoldedHash, FoldedEqual> searcher(
        what.begin(), what.end());
    return find(searcher, pText, length, size, from, down, wholeWord);
}
