// The reading classes' own plumbing, for them and their tests only: the
// block that a source is read ahead into, the slack of readable bytes after
// a record's text, the switch of the quick paths, and the hook through
// which a splitter tells the donor table the names of lines to come.
#ifndef QUINDLE_CORE_READAHEAD_H
#define QUINDLE_CORE_READAHEAD_H

#include <cstddef>

class ByteSource;

// Bytes from the start of a record's text that can always be read, whatever
// its length (those past its NUL hold anything): room for a look at a whole
// short line at once, and for copying 64 bytes from any place in it.
constexpr size_t recordSlack = 128;

// Whether the splitters and the classifier take their quick paths for the
// common shapes of line (on at program start).  Tests and fuzzing turn them
// off to compare with the full reading, which gives the same in every case.
extern bool readingQuickPaths;

// Told the first field of a record (length bytes at pField, cut at its
// line's end) before the record is read; readable bytes from pField on can
// be read, whatever they hold past the field.
typedef void (*LookAheadHook)(const char* pField, size_t length, size_t readable);
// Whether the hook is to be told about the records after the one just
// handed over; while it says no, the splitter does not look ahead at all.
typedef bool (*LookAheadWanted)();

// Bytes of a source read ahead into a block, for the classes that convert
// or split them.
class ReadAhead {
protected:
    static constexpr size_t blockSize = 64 * 1024;

    explicit ReadAhead(ByteSource& source) : source(source) {}
    // Moves the unread bytes to the front of the block and reads until at
    // least wanted bytes are unread, the block is full, or the input has
    // ended.
    void fill(size_t wanted);

    ByteSource& source;
    char block[blockSize + recordSlack] = {}; // room for a NUL after the last byte, and the slack
    size_t start = 0, end = 0;                // unread bytes of block
    size_t consumed = 0;                      // bytes of the input before block[0]
    bool atEnd = false;
    int error = 0; // errno of the read error that ended the input
};

#endif
