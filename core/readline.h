// Donation list reading: the line classifier and the batch reader.
//
// processLine understands one line of a tab-separated donation list (blank,
// comment, column header, keyword binding, funding amount, or one of the
// malformed shapes), reports what is wrong through the message channel,
// feeds the donor table, and says how it understood the line.
// readDonationList runs every line of an open file through it and closes
// with a summary.  ReadlineReader splits the bytes of a list into lines, for
// that reader and for the window's viewer alike, and readlineProcess hands
// one such line to the classifier.
#ifndef QUINDLE_CORE_READLINE_H
#define QUINDLE_CORE_READLINE_H

#include <cstddef>
#include <cstdio>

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

// Reads an open donation list to its end: every line classified, a read
// error reported (the lines before it stay read), then the summary.
void readDonationList(FILE* pFile);

// ---- Lines of a donation list as bytes

constexpr size_t readlineLineLimit = 510; // characters of a line that are classified

// Where a ReadlineReader takes its bytes from.
class ReadlineSource {
public:
    virtual ~ReadlineSource() = default;
    // Up to size bytes into pBuffer: the number read, 0 at the end of the
    // input, or -1 at a read error with errno set.
    virtual long read(char* pBuffer, size_t size) = 0;
};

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

// One line as ReadlineReader hands it over.  A line ends at a line feed, or
// at a carriage return that a byte other than a line feed follows; a
// carriage return before a line feed or at the end of the input belongs to
// the line break, yet stays in the text that the classifier gets (which
// takes it as the end of a field).  A byte-order mark of UTF-8 before the
// first line is no part of it.
struct ReadlineLine {
    long number;       // counts the lines of the input from 1
    const char* pText; // NUL-terminated: the first 510 characters, with the
                       // carriage return that ends a shorter line
    size_t length;     // characters of the whole line, its line break not counted
    size_t start;      // offset of its first byte in the input
    size_t size;       // bytes from there to its line break, a carriage return before it included
    size_t nulAt;      // 1-based character of its first NUL byte, 0 for none
};

// Splits the bytes of a source into lines, reading 64 KiB at a time; a line
// longer than the limit is kept to its first 510 characters and the rest of
// it skipped, so no line costs more memory than that.  At a read error the
// line under way is incomplete and is not handed over.
class ReadlineReader {
public:
    explicit ReadlineReader(ReadlineSource& source) : source(source) {}
    // The next line, valid until the next call; null at the end of the input
    // or at a read error.
    const ReadlineLine* next();
    // errno of the read error that ended the input, 0 after a normal end.
    int readError() const { return error; }
    // When the input ended at a read error: an error naming the file (as the
    // channel has it), the line reached and the system's reason.
    void reportReadError() const;

private:
    static constexpr size_t blockSize = 64 * 1024;
    // A short line, its line break and one byte after it (which tells a
    // carriage return that ends a line from one before a line feed).
    static constexpr size_t window = readlineLineLimit + 3;

    void fill();
    const ReadlineLine* longLine();
    const ReadlineLine* finish();

    ReadlineSource& source;
    char block[blockSize + 1]; // + 1: room for the NUL after a last line
    char head[readlineLineLimit + 1];
    size_t start = 0, end = 0; // unread bytes of block
    size_t consumed = 0;       // bytes of the input before block[0]
    long lines = 0;            // lines handed over
    bool atEnd = false;
    bool finished = false;
    int error = 0;
    ReadlineLine line{};
};

// Reads one line into the donor table as processLine does, after what is
// wrong with its bytes: a line holding a NUL byte is refused with an error
// and not classified (LineIsError); a line longer than 510 characters is
// classified on its first 510, with a warning after the line's own messages.
LineProcessingType_t readlineProcess(const ReadlineLine& line, long position);

#endif
