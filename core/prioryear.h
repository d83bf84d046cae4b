// Last year's return: the worksheet CSV file of the year before, as this
// program writes it (worksheetWriteCsv: in cents or in whole dollars, one
// Part or both) or as edited since to match the return filed.
//
// priorYearParse reads such a file into the figures of last year's return
// (worksheet.h, WorksheetFiled_t); priorYearTake reads one from a path and
// keeps it as last year's return for every analysis until priorYearForget
// or the next priorYearTake; priorYearReturn gives the one kept.  The
// analysis checks its final year against its own (analysis.h).
//
// The file: a header record "part,line,label,a,b,c,d,e,f" (any letter
// case), then one record of nine fields per form line of each Part it
// holds, in any order, each line of a Part once and every line of a Part
// there: the part ("II" or "III"), the line's number ("1", "7a", "year"),
// a label (free text, not read) and the cells (a) to (f) as the worksheet
// fills them.  Years are whole numbers, column (a) to (e) year after year,
// the same in both Parts; an amount is dollars ("141210.00", "141210",
// "-12.50"; an empty amount cell is zero, as a blank line of the form is);
// a percentage is its number of percent ("40.43"), empty for none; a box
// is "X" (in any letter case) or empty; a cell where the form has no box
// must be empty.  The file is in whole dollars when no amount in it has a
// decimal point.  Records are read with the CSV splitter of the donation
// lists (csvlist.h): quotes, CR LF or LF, a UTF-8 byte-order mark, UTF-16,
// and semicolons as separators when the header has more of them than
// commas.  The final year of the return is column (e) of its row of years.
#ifndef QUINDLE_CORE_PRIORYEAR_H
#define QUINDLE_CORE_PRIORYEAR_H

#include "bytesource.h"
#include "worksheet.h"

// worksheetCompute(finalYear, firstYear, newGift, unit, pFiled), and, when
// pFiled is last year's return (its final year finalYear - 1) and the
// worksheet is computed, what it took from the return in filed: the box
// that last year's figures recomputed from the lists would check instead,
// and every amount of (a) to (d) that differs from the return's (b) to (e),
// compared in the return's unit (a worksheet in that unit is computed for
// it).  Reads the donor table, changes nothing.
Worksheet_t priorYearWorksheet(long finalYear, long firstYear, long newGift, WorksheetUnit_t unit,
                               const WorksheetFiled_t* pFiled);

// Writes, through messagesSendToReport, what sheet took from last year's
// return (priorYearWorksheet) for the Parts it shows: the file, what each
// Part takes from it, and each figure of (a) to (d) that differs from the
// return's (b) to (e) with both figures and the difference.  Nothing when
// no return was used.  Part of the worksheet section (worksheetPrint).
void priorYearPrint(const Worksheet_t& sheet);

// Reads a worksheet CSV file from source into filed, naming it pName
// (kept as filed.name).  True when it is such a file; false otherwise, with
// an arguments error naming pName, the line of the file and what is wrong
// with it (the first fault found), filed then holding nothing of use.
bool priorYearParse(ByteSource& source, const char* pName, WorksheetFiled_t& filed);

// Reads the file at path with priorYearParse and keeps it as last year's
// return in place of the one kept before, with an information message
// naming the file and its final year.  A file that cannot be read or is
// refused leaves none kept, with an arguments error naming it; false then.
bool priorYearTake(const char* path);

// Forgets the return kept: the worksheet recomputes last year's figures.
void priorYearForget();

// The return kept; null when none is.
const WorksheetFiled_t* priorYearReturn();

#endif
