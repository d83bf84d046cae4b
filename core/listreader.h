// Reading a whole donation list: the batch reader, and the one reading of
// a list record by record that the batch reader and the viewer share.
//
// A list is tab-separated lines (LineSplitter) or comma-separated values
// (CsvlistReader, each record handed over as a tab-separated line of its
// fields), in UTF-8, Windows-1252 or UTF-16 with a byte-order mark
// (TextSource turns the last into UTF-8), or a sheet of a workbook
// (SheetReader, each row handed over as the tab-separated line of its
// cells), its columns chosen for it (ColumnsList, columns.h), each record
// classified (classifier.h).
#ifndef QUINDLE_CORE_LISTREADER_H
#define QUINDLE_CORE_LISTREADER_H

#include <cstdio>
#include <memory>

#include "bytesource.h"
#include "classifier.h"
#include "columns.h"
#include "records.h"
#include "sheetreader.h"

class LineSplitter;

// How the bytes of a list are split into records.
enum ListFormat_t : unsigned {
    ListTabs = 0, // tab-separated lines
    ListCsv = 1,  // comma-separated values
    ListXlsx = 2, // a sheet of an Office Open XML workbook
    ListOds = 3,  // a sheet of an OpenDocument spreadsheet
};

// The format of a list by its file name's ending, in any letter case:
// ".csv" comma-separated values, ".xlsx" and ".ods" a sheet of a workbook,
// any other tab-separated lines.
ListFormat_t listFormatOf(const char* pName);

// Whether lists of the format are workbooks (SheetReader).
inline bool listIsWorkbook(ListFormat_t format) { return format == ListXlsx || format == ListOds; }

// Reads an open donation list to its end: every record classified, a read
// error reported (the records before it stay read), then the summary.
// False, with nothing read past the list's first record, when the columns
// chosen with columnsChoose are not in the list, or the sheet chosen with
// sheetChoose is not in the workbook (an arguments error).
bool readDonationList(FILE* pFile, ListFormat_t format = ListTabs);

// Whether a list of the format (not a workbook) holds keyword lines and no
// other lines but blank lines and comments: a list of roles, which binds
// names before the amounts of other lists are read.  Reads the list to its
// end (or its first line of another kind), says nothing and changes nothing.
bool listHoldsOnlyKeywords(ByteSource& source, ListFormat_t format);

// A donation list read record by record in its format, its text converted
// to UTF-8 and its columns chosen.
class DonationList {
public:
    // With prefetchNames, the donor table is told the names of the lines to
    // come while a tab-separated list read as written is read, so that it
    // can fetch their records ahead (the batch reader's speed; nothing that
    // the reading gives changes).  A workbook is read from source's open
    // file or bytes in memory, as they are (no text conversion).
    DonationList(ByteSource& source, ListFormat_t format, bool prefetchNames = false);
    ~DonationList();
    DonationList(const DonationList&) = delete;
    DonationList& operator=(const DonationList&) = delete;

    // The next record; null at the end of the input, at a read error, or
    // once the list has been refused.
    const ListRecord* next() {
        if (aheadPending && columns.asWritten()) startLookAhead();
        return refused() ? nullptr : pRecords->next();
    }
    // Reads the record into the donor table as classifyRecord does, through
    // the columns chosen for the list; the record that names the columns is
    // ignored (LineIsIgnored).  A list whose chosen columns cannot be found
    // is refused at its first record (LineIsError), with an arguments error;
    // so is a workbook without the chosen sheet, before any record.
    LineProcessingType_t process(const ListRecord& record, long position) {
        return columns.asWritten() ? classifyRecord(record, position) : arrangedProcess(record, position);
    }
    bool refused() const { return columns.refused() || (pSheet != nullptr && pSheet->refused()); }
    long lineCount() const { return pRecords->lineCount(); }
    void reportReadError() const { pRecords->reportReadError(); }
    // errno of the read error that ended the list, 0 for none (yet).
    int readError() const { return pRecords->readError(); }

private:
    LineProcessingType_t arrangedProcess(const ListRecord& record, long position);
    void startLookAhead();

    TextSource text;
    std::unique_ptr<RecordReader> pRecords;
    LineSplitter* pSplitter = nullptr; // pRecords, for a tab-separated list
    SheetReader* pSheet = nullptr;     // pRecords, for a workbook
    ColumnsList columns;
    bool aheadPending = false; // names are to be told once the list is known to be read as written
};

#endif
