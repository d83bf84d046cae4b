// Donation lists kept as spreadsheets: a workbook of Office Open XML
// (.xlsx) or OpenDocument (.ods), one sheet of it read row by row.
//
// SheetReader hands over each row that holds any text as a record whose
// text is the row's cells joined by tabs (sheetcells.h: a tab, carriage
// return or line feed inside a cell a space, kept to the first 510
// characters), numbered with the row's number in the sheet, so that the
// classifier, the columns by caption and --columns read it as they read a
// line of a tab-separated list.  Cells are taken as the workbook holds
// them, not as it shows them: a number with all its digits, a number that
// a date format shows as the date it counts (in the 1900 or the 1904
// system, as the workbook says), the date of a date cell, text, shared or
// inline, and the value a formula last gave.  Rows without text are no
// records; rows and cells that the workbook repeats are read as often as
// it repeats them, without holding them more than once.  The sheet read is
// the first, or the one chosen with sheetChoose.
//
// What ends the reading (a read error, a damaged or encrypted workbook, a
// zip bomb, a part with a document type or not well-formed) is told by
// reportReadError, naming the file and, once the sheet is open, the sheet
// and the row; the records handed over before it stay read.
#ifndef QUINDLE_CORE_SHEETREADER_H
#define QUINDLE_CORE_SHEETREADER_H

#include <memory>
#include <string>
#include <vector>

#include "bytesource.h"
#include "records.h"
#include "ziparchive.h"

enum SheetKind_t : unsigned {
    SheetXlsx = 0, // Office Open XML
    SheetOds = 1,  // OpenDocument
};

// The last row of a sheet that is read: a row past it ends the reading
// with an error (the most rows a sheet may have).
constexpr long sheetRowLimit = 16L * 1024 * 1024;

// The sheet of every spreadsheet list read from now on, by its name (as
// written, or else in any letter case); null or "" for the first sheet.
void sheetChoose(const char* pName);

class SheetParser;

class SheetReader : public RecordReader {
public:
    // The workbook in the bytes of source (its open file or its bytes in
    // memory, else all it reads), opened at the first call of next().
    // Quiet: no message about a sheet not found.
    SheetReader(ByteSource& source, SheetKind_t kind, bool quiet = false);
    ~SheetReader() override;
    SheetReader(const SheetReader&) = delete;
    SheetReader& operator=(const SheetReader&) = delete;

    // The next row with text; null at the end of the sheet, when the
    // reading failed, or when the chosen sheet is not in the workbook (said
    // at the first call as an arguments error naming the sheets there are).
    const ListRecord* next() override;
    // errno of a read error of the file; EINVAL when the workbook failed
    // otherwise (damaged, encrypted, a zip bomb); 0 while it reads.
    int readError() const override;
    // The number of the last row handed over.
    long lineCount() const override { return lastRow; }
    void reportReadError() const override;
    // Whether the chosen sheet is not in the workbook.
    bool refused() const { return notFound; }
    // The sheet read ("" before it is open).
    const std::string& sheetName() const { return name; }
    // Keeps the whole text of each row handed over in pWhole as well (cut
    // at recordFieldLimit bytes), for a viewer that shows it.
    void keepWhole(std::string* pWhole);

private:
    bool open();

    ByteSource& source;
    ZipArchive archive;
    std::unique_ptr<SheetParser> pParser;
    bool quiet;
    bool opened = false;
    bool notFound = false;
    bool finished = false;
    std::string name;
    long lastRow = 0;
    unsigned long repeatsLeft = 0; // further copies of the record handed over
    ListRecord record{};
};

// Every row of the chosen sheet as a viewer shows it, whole: the row
// numbered n at index n - 1, a row without text as an empty line, up to
// the last row with text; the same rows as SheetReader hands over, read
// without a message.  False when the workbook could not be read to its end
// or has not the chosen sheet (the rows before are kept).
bool sheetShownLines(ByteSource& source, SheetKind_t kind, std::vector<std::string>& lines);

#endif
