// The cells of a spreadsheet as the classifier reads them: a number as
// plain decimal digits, a date serial number as a date, and a row as the
// tab-separated line of its cells.
//
// Numbers are read as the workbook writes them ("12.345", "-1250",
// "1.5E-2") and written as plain decimal text with the same digits
// ("12.345", "-1250", "0.015"), never through a binary float that could
// round a cent away or add one.  Dates count days in the 1900 system (day
// 1 is 1 January 1900, day 60 the 29 February 1900 that never was) or the
// 1904 system (day 0 is 1 January 1904), as the workbook says.
#ifndef QUINDLE_CORE_SHEETCELLS_H
#define QUINDLE_CORE_SHEETCELLS_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "readahead.h"
#include "records.h"

// Room for a number's plain decimal text and its NUL.
constexpr size_t sheetNumberSize = 48;

// The number that the size bytes at pValue write (an optional sign, digits
// with an optional decimal point, an optional exponent), as plain decimal
// digits in pOut (sheetNumberSize bytes): the digits as written, the
// exponent carried out by moving the point; a text of more than 15
// significant digits (a binary value's every digit) as the shortest
// decimal that is the same binary value.  Returns the length of the text
// written; 0, with pOut untouched, for a text that is no such number or
// whose digits would not fit.
size_t sheetNumberText(const char* pValue, size_t size, char* pOut);

// Room for a date as the sheet functions write it, and its NUL.
constexpr size_t sheetDateSize = 16;

// The day of date serial number pNumber (plain decimal text, as
// sheetNumberText writes it; a fraction is a time of that day) as
// "M/D/YYYY" in pOut (sheetDateSize bytes), the shape the classifier reads
// quickest: in the 1900 system unless date1904.  Day 0 of the 1900 system
// is written "1/0/1900" and day 60 "2/29/1900", both of which the
// classifier refuses as no date.  Returns the length of the date written;
// 0, with pOut untouched, for a negative number or a day after 9999.
size_t sheetSerialDate(const char* pNumber, bool date1904, char* pOut);

// A date written "YYYY-MM-DD", with or without a time after a "T", as
// "M/D/YYYY" in pOut (sheetDateSize bytes); false, with pOut untouched,
// for any other text, or a year before 1900.
bool sheetIsoDate(const char* pValue, size_t size, char* pOut);

// The size bytes at pText with each tab, carriage return and line feed
// turned into a space, as a row holds a cell's text.
void sheetPlainText(char* pText, size_t size);

// Whether a number format shows its number as a date or a time: a custom
// format by its code (a day, month, year, hour or second letter outside
// quotes, escapes and brackets), a built-in one by its number.
bool sheetFormatIsDate(const char* pFormatCode);
bool sheetBuiltinFormatIsDate(long formatId);

// One row of a sheet built into the text of its record: its cells in the
// columns they stand in, joined by tabs, a tab, carriage return or line
// feed inside a cell becoming a space, and kept, as a line is, to its
// first 510 characters, its length counting them all.  Empty cells add
// nothing but the tabs of the columns they hold apart, and only before a
// later cell with text, so a row of a million repeated empty cells costs
// no more than a count.
class SheetRow {
public:
    // Starts an empty row.
    void clear();
    // With pWhole, the whole text of each row is kept there as well (to
    // wholeLimit bytes), for a viewer that shows it; null: not kept.
    void keepWhole(std::string* pWhole) { this->pWhole = pWhole; }
    // Adds the cell in 0-based column, repeated times over the columns from
    // there, with the size bytes at pText; a column at or before one
    // already filled is taken as the next one.  Returns the column after
    // the last one it took.  Plain: the caller knows the text holds no tab,
    // carriage return or line feed (a number, a date, a text already
    // passed through sheetPlainText), which spares looking for them.
    uint64_t addCell(uint64_t column, uint64_t repeated, const char* pText, size_t size, bool plain = false);
    // Whether no cell with text has been added.
    bool empty() const { return lastColumn == 0; }
    // The row's text, NUL-terminated at its first 510 characters, with
    // recordSlack bytes readable after it.
    const char* text();
    // Characters of the whole row.
    size_t length() const { return total; }

    static constexpr size_t wholeLimit = recordFieldLimit;

private:
    void put(char c, uint64_t count);
    void putText(const char* pText, size_t size, bool plain);

    char buffer[recordTextLimit + 1 + recordSlack];
    size_t total = 0;        // characters of the whole row
    uint64_t lastColumn = 0; // 1 + the column of the last cell with text, 0 before one
    std::string* pWhole = nullptr;
};

#endif
