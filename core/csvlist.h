// Donation lists saved as comma-separated values.
//
// CsvlistReader reads the records of such a list with libcsv: fields
// separated by commas (or by semicolons, when the first line holds more
// semicolons than commas), fields in double quotes that may hold the
// separator, line breaks and doubled quotes, records ended by CR LF, LF or
// CR.  Each record is handed over as the tab-separated line of its fields,
// numbered with the line where it starts, for the classifier to read like a
// line of a tab-separated list.
#ifndef QUINDLE_CORE_CSVLIST_H
#define QUINDLE_CORE_CSVLIST_H

#include <cstddef>

#include "readahead.h"
#include "records.h"

struct csv_parser;

// Splits the bytes of a source into records.  A record's text (pText) is
// its fields joined by tabs, a tab, carriage return or line feed inside a
// field becoming a space, so that the classifier sees the fields as they
// were; like a line, it is kept to its first 510 characters and its length
// counts them all.  Blank lines between records are no records, and a UTF-8
// byte-order mark before the first line is dropped.  A record whose quoted
// field is still open at the end of the input is handed over with the
// defect RecordUnclosedQuote, from its first line to the last; a field
// longer than recordFieldLimit ends the input with a record of the defect
// RecordOverlongField.  At a read error the record under way is not
// handed over.  Lines are counted as LineSplitter counts them.
class CsvlistReader : public RecordReader, private ReadAhead {
public:
    explicit CsvlistReader(ByteSource& source);
    ~CsvlistReader() override;
    CsvlistReader(const CsvlistReader&) = delete;
    CsvlistReader& operator=(const CsvlistReader&) = delete;

    const ListRecord* next() override;
    int readError() const override { return error; }
    long lineCount() const override { return lines; }

private:
    bool feed(size_t size);
    void lineBroken(size_t nextLineStart);
    void startRecordIn(const char* p, size_t size);
    const ListRecord* finish();
    const ListRecord* handOver(long lastLine, RecordDefect_t defect);
    bool quickLine(const char* p, size_t size);
    void addField(const char* p, size_t size, bool plain);
    static void onField(void* pData, size_t size, void* pReader);
    static void onRecordEnd(int terminator, void* pReader);

    csv_parser* pParser;
    char separator = ','; // or ';', decided at the first line
    bool finished = false;
    bool begun = false; // the first bytes have been looked at

    long lines = 0;             // line breaks read
    size_t lineStart = 0;       // offset of the line under way
    bool returnPending = false; // the last byte read is a carriage return

    bool inRecord = false; // a record has begun and not ended
    bool ended = false;    // the record ended in the bytes just parsed
    char text[recordTextLimit + 1 + recordSlack];
    ListRecord record{};
    size_t fields = 0;
};

#endif
