// Records of a donation list: what a splitter hands to the classifier.
//
// A tab-separated list is split into lines (LineSplitter, linesplitter.h), a
// comma-separated one into records of one or more lines (CsvlistReader,
// csvlist.h), a spreadsheet into its rows (SheetReader, sheetreader.h);
// either way a record comes as a ListRecord, its text a tab-separated line
// of its fields, through the RecordReader interface.
#ifndef QUINDLE_CORE_RECORDS_H
#define QUINDLE_CORE_RECORDS_H

#include <cstddef>

constexpr size_t recordTextLimit = 510; // characters of a record that are classified

// Bytes of one field of a comma-separated list that are held while it is
// read; a longer field ends the reading of its list.
constexpr size_t recordFieldLimit = 1024 * 1024;

// What is wrong with a record as a whole.
enum RecordDefect_t : unsigned {
    RecordWhole = 0,         // read as written
    RecordUnclosedQuote = 1, // a record whose quoted field the end of the input cuts
    RecordOverlongField = 2, // a record with a field beyond recordFieldLimit: reading stops there
};

// One line as LineSplitter hands it over, or one record as CsvlistReader
// does (a row of a sheet: see SheetReader, which leaves start and size 0).
// A line ends at a line feed, or at a carriage return that a byte other
// than a line feed follows; a carriage return before a line feed or
// at the end of the input belongs to the line break, yet stays in the text
// that the classifier gets (which takes it as the end of a field).  A
// byte-order mark of UTF-8 before the first line is no part of it.
struct ListRecord {
    long number;       // counts the lines of the input from 1
    long lastNumber;   // the line where a record ends; number for a line
    const char* pText; // NUL-terminated: the first 510 characters, with the
                       // carriage return that ends a shorter line
    size_t length;     // characters of the whole line, its line break not counted
    size_t start;      // offset of its first byte in the input
    size_t size;       // bytes from there to its line break, a carriage return before it included
    size_t nulAt;      // 1-based character of its first NUL byte, 0 for none
    RecordDefect_t defect = RecordWhole;
};

// Records of a list one after another, as a splitter finds them.
class RecordReader {
public:
    virtual ~RecordReader() = default;
    // The next record, valid until the next call; null at the end of the
    // input or at a read error.
    virtual const ListRecord* next() = 0;
    // errno of the read error that ended the input, 0 after a normal end.
    virtual int readError() const = 0;
    // Lines of the input that have been read whole.
    virtual long lineCount() const = 0;
    // When the input ended at a read error: an error naming the file (as the
    // channel has it), the line reached and the system's reason.
    virtual void reportReadError() const;
};

#endif
