// Donation list reading: the line classifier and the batch reader.
//
// processLine understands one line of a tab-separated donation list (blank,
// comment, column header, keyword binding, funding amount, or one of the
// malformed shapes), reports what is wrong through the message channel,
// feeds the donor table, and says how it understood the line.
// readDonationList runs every record of an open file through it and closes
// with a summary.  A list is tab-separated lines (ReadlineReader splits its
// bytes into lines) or comma-separated values (CsvlistReader, csvlist.h,
// hands over each record as a tab-separated line of its fields), in UTF-8,
// Windows-1252 or UTF-16 with a byte-order mark (ReadlineTextSource turns
// the last into UTF-8).  ReadlineList reads a list of either kind with the
// columns chosen for it (columns.h), for the batch reader and the window's
// viewer alike, and readlineProcess hands one record to the classifier.
#ifndef QUINDLE_CORE_READLINE_H
#define QUINDLE_CORE_READLINE_H

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "columns.h"

enum LineProcessingType_t : unsigned {
    LineIsBlank = 0,
    LineIsComment = 1,
    LineIsIgnored = 2,
    LineWithoutFields = 3,
    LineEmptyField2 = 4,
    LineIsSourceType = 5,
    LineInvalidAmount = 6,
    LineZeroAmount = 7,
    LineIsFundingAmount = 8,
    LineIsError = 9,
};

LineProcessingType_t processLine(const char* pLine, long lineNumber, long position);
bool isblankstring(const char* pString);
bool endOfFieldOrLine(const char* pString, char special);
// Whether the second field of a line is a keyword that binds its name, read
// as the classifier reads it (leading spaces and double quotes dropped).
bool readlineSecondFieldIsKeyword(const char* pLine);

// How the bytes of a list are split into records.
enum ReadlineFormat_t : unsigned {
    ReadlineTabs = 0, // tab-separated lines
    ReadlineCsv = 1,  // comma-separated values
};
// The format of a list by its file name: comma-separated values when the
// name ends in ".csv" in any letter case, tab-separated lines otherwise.
ReadlineFormat_t readlineFormatOf(const char* pName);

// Reads an open donation list to its end: every record classified, a read
// error reported (the records before it stay read), then the summary.
// False, with nothing read past the list's first record, when the columns
// chosen with columnsChoose are not in the list (an arguments error).
bool readDonationList(FILE* pFile, ReadlineFormat_t format = ReadlineTabs);

// ---- Lines of a donation list as bytes

constexpr size_t readlineLineLimit = 510; // characters of a line that are classified
// Whether the readers and the classifier take their quick paths for the
// common shapes of line (on at program start).  Tests and fuzzing turn them
// off to compare with the full reading, which gives the same in every case.
extern bool readlineQuickPaths;

// Bytes from the start of a record's text that can always be read, whatever
// its length (those past its NUL hold anything): room for a look at a whole
// short line at once, and for copying 64 bytes from any place in it.
constexpr size_t readlineSlack = 128;

// Where a ReadlineReader takes its bytes from.
class ReadlineSource {
public:
    virtual ~ReadlineSource() = default;
    // Up to size bytes into pBuffer: the number read, 0 at the end of the
    // input, or -1 at a read error with errno set.
    virtual long read(char* pBuffer, size_t size) = 0;
};

// Appends everything source holds to bytes; 0, or the errno of the read
// error that ended it (the bytes before it are kept).
int readlineReadAll(ReadlineSource& source, std::string& bytes);

// An open stream that has not been read from: read with the system's read
// on its descriptor, or through stdio when it has none (a memory stream).
class ReadlineFileSource : public ReadlineSource {
public:
    explicit ReadlineFileSource(FILE* pFile) : pFile(pFile) {}
    long read(char* pBuffer, size_t size) override;

private:
    FILE* pFile;
};

// Bytes in memory, then a read error with errno error unless error is 0:
// a file as loaded, read again.
class ReadlineMemorySource : public ReadlineSource {
public:
    ReadlineMemorySource(const char* pBytes, size_t size, int error) : pNext(pBytes), left(size), error(error) {}
    long read(char* pBuffer, size_t size) override;

private:
    const char* pNext;
    size_t left;
    int error;
};

// Bytes of a source read ahead into a block, for the classes that convert
// or split them.
class ReadlineAhead {
protected:
    static constexpr size_t blockSize = 64 * 1024;

    explicit ReadlineAhead(ReadlineSource& source) : source(source) {}
    // Moves the unread bytes to the front of the block and reads until at
    // least wanted bytes are unread, the block is full, or the input has
    // ended.
    void fill(size_t wanted);

    ReadlineSource& source;
    char block[blockSize + readlineSlack] = {}; // room for a NUL after the last byte, and the slack
    size_t start = 0, end = 0;                  // unread bytes of block
    size_t consumed = 0;                        // bytes of the input before block[0]
    bool atEnd = false;
    int error = 0; // errno of the read error that ended the input
};

// The bytes of a source as text in UTF-8: a source that begins with the
// byte-order mark of UTF-16, in either byte order, is converted (the mark
// dropped, a code unit that is no character, or an odd last byte, becoming
// U+FFFD), any other passes through unchanged.  A read error of the source
// comes after the text converted before it.
class ReadlineTextSource : public ReadlineSource, private ReadlineAhead {
public:
    explicit ReadlineTextSource(ReadlineSource& raw) : ReadlineAhead(raw) {}
    ~ReadlineTextSource() override;
    ReadlineTextSource(const ReadlineTextSource&) = delete;
    ReadlineTextSource& operator=(const ReadlineTextSource&) = delete;
    long read(char* pBuffer, size_t size) override;

private:
    static constexpr size_t textSize = blockSize * 3 / 2 + 8; // UTF-8 of a full block, at most
    enum Mode { Undecided, Unchanged, Converted };

    void decide();
    void convert();

    Mode mode = Undecided;
    void* converter = nullptr; // the iconv descriptor
    char text[textSize];       // converted, not yet handed on
    size_t textStart = 0, textEnd = 0;
};

// What is wrong with a record as a whole.
enum ReadlineDefect_t : unsigned {
    ReadlineWhole = 0,         // read as written
    ReadlineUnclosedQuote = 1, // a record whose quoted field the end of the input cuts
    ReadlineOverlongField = 2, // a record with a field beyond csvlistFieldLimit: reading stops there
};

// One line as ReadlineReader hands it over, or one record as CsvlistReader
// does.  A line ends at a line feed, or at a carriage return that a byte
// other than a line feed follows; a carriage return before a line feed or
// at the end of the input belongs to the line break, yet stays in the text
// that the classifier gets (which takes it as the end of a field).  A
// byte-order mark of UTF-8 before the first line is no part of it.
struct ReadlineLine {
    long number;       // counts the lines of the input from 1
    long lastNumber;   // the line where a record ends; number for a line
    const char* pText; // NUL-terminated: the first 510 characters, with the
                       // carriage return that ends a shorter line; the
                       // readlineSlack bytes from here on can be read
    size_t length;     // characters of the whole line, its line break not counted
    size_t start;      // offset of its first byte in the input
    size_t size;       // bytes from there to its line break, a carriage return before it included
    size_t nulAt;      // 1-based character of its first NUL byte, 0 for none
    ReadlineDefect_t defect = ReadlineWhole;
};

// Told the first field of a record (length bytes at pField, cut at its
// line's end) before the record is read; readable bytes from pField on can
// be read, whatever they hold past the field.
typedef void (*ReadlineAheadHook)(const char* pField, size_t length, size_t readable);
// Whether the hook is to be told about the records after the one just
// handed over; while it says no, the splitter does not look ahead at all.
typedef bool (*ReadlineAheadWanted)();

// Records of a list one after another, as ReadlineReader and CsvlistReader
// split them.
class ReadlineRecords {
public:
    virtual ~ReadlineRecords() = default;
    // The next record, valid until the next call; null at the end of the
    // input or at a read error.
    virtual const ReadlineLine* next() = 0;
    // errno of the read error that ended the input, 0 after a normal end.
    virtual int readError() const = 0;
    // Lines of the input that have been read whole.
    virtual long lineCount() const = 0;
    // When the input ended at a read error: an error naming the file (as the
    // channel has it), the line reached and the system's reason.
    void reportReadError() const;
    // From now on, tells hook the first field of each record some records
    // before handing it over, where the splitter can see it (a hint that
    // may be wrong or missing); readers that cannot, ignore it.
    // With wanted, only while wanted() says so.
    virtual void lookAhead(ReadlineAheadHook hook, ReadlineAheadWanted wanted) {
        (void)hook;
        (void)wanted;
    }
};

// Splits the bytes of a source into lines, reading 64 KiB at a time; a line
// longer than the limit is kept to its first 510 characters and the rest of
// it skipped, so no line costs more memory than that.  At a read error the
// line under way is incomplete and is not handed over.
class ReadlineReader : public ReadlineRecords, private ReadlineAhead {
public:
    explicit ReadlineReader(ReadlineSource& source) : ReadlineAhead(source) {}
    const ReadlineLine* next() override;
    int readError() const override { return error; }
    long lineCount() const override { return lines; }
    void lookAhead(ReadlineAheadHook hook, ReadlineAheadWanted wanted) override {
        pAhead = hook;
        pAheadWanted = wanted;
    }

private:
    // A short line, its line break and one byte after it (which tells a
    // carriage return that ends a line from one before a line feed).
    static constexpr size_t window = readlineLineLimit + 3;
    static constexpr long linesAhead = 16; // how far the look ahead runs

    const ReadlineLine* split();
    void announce();

    const ReadlineLine* shortLine();
    const ReadlineLine* longLine();
    const ReadlineLine* finish();

    char head[readlineLineLimit + 1 + readlineSlack];
    long lines = 0; // lines handed over
    ReadlineAheadHook pAhead = nullptr;
    ReadlineAheadWanted pAheadWanted = nullptr;
    size_t aheadAt = 0; // offset in the input of the next line to announce
    long lead = 0;      // lines announced and not yet handed over
    bool finished = false;
    ReadlineLine line{};
};

// Reads one line into the donor table as processLine does, after what is
// wrong with its bytes: a line holding a NUL byte, or a record that the
// input cuts, is refused with an error and not classified (LineIsError); a
// line longer than 510 characters is classified on its first 510, with a
// warning after the line's own messages.  With pArranged, the classifier
// reads that text (the chosen columns of the line) in place of the line's
// own, its messages still quoting the line.
LineProcessingType_t readlineProcess(const ReadlineLine& line, long position, const char* pArranged = nullptr);

// A donation list read record by record in its format, its text converted
// to UTF-8 (ReadlineTextSource) and its columns chosen (ColumnsList): the
// one reading of a list that the batch reader and the viewer share.
class ReadlineList {
public:
    ReadlineList(ReadlineSource& source, ReadlineFormat_t format);
    // The next record; null at the end of the input, at a read error, or
    // once the list has been refused.
    const ReadlineLine* next() {
        if (pAhead != nullptr && columns.asWritten()) {
            pRecords->lookAhead(pAhead, pAheadWanted);
            pAhead = nullptr;
        }
        return refused() ? nullptr : pRecords->next();
    }
    // Tells hook the first field of each record ahead, once the list is
    // known to be read as written (ReadlineRecords::lookAhead).
    void lookAhead(ReadlineAheadHook hook, ReadlineAheadWanted wanted = nullptr) {
        pAhead = hook;
        pAheadWanted = wanted;
    }
    // Reads the record into the donor table as readlineProcess does, through
    // the columns chosen for the list; the record that names the columns is
    // ignored (LineIsIgnored).  A list whose chosen columns cannot be found
    // is refused at its first record (LineIsError), with an arguments error.
    LineProcessingType_t process(const ReadlineLine& record, long position) {
        return columns.asWritten() ? readlineProcess(record, position) : arrangedProcess(record, position);
    }
    bool refused() const { return columns.refused(); }
    long lineCount() const { return pRecords->lineCount(); }
    void reportReadError() const { pRecords->reportReadError(); }

private:
    LineProcessingType_t arrangedProcess(const ReadlineLine& record, long position);

    ReadlineTextSource text;
    std::unique_ptr<ReadlineRecords> pRecords;
    ColumnsList columns;
    ReadlineAheadHook pAhead = nullptr;
    ReadlineAheadWanted pAheadWanted = nullptr;
};

#endif
