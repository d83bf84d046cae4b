// The line classifier: what one line of a donation list is, and what it
// does to the donor table.
//
// A line is one of: blank; a comment ("!" as its first character after
// spaces); name, tab, keyword (binds the name to a kind of funding source,
// fundingsource.h); name, tab, "date" (a row of column titles); name, tab,
// date, tab, amount (a funding line, any further fields ignored); name,
// tab, "SAME AS", "RELATED" or "NOT SAME AS", tab, name (a link of two
// names, kept in the donor table for persons.h).  Dates
// are read by convertDateToUnixTime ("12/25/2020", "25-Dec-2020",
// "2020-12-25", ...).  Amounts are decimal numbers of dollars, "$", "," and
// blanks ignored and an optional leading minus sign: "$1,250.00" is 125000
// cents, "12.5" is 1250, and digits past the cents round to the nearest
// cent.  The name, second field and value must be complete within the
// first 150 characters.  What is wrong with a line is reported through the
// message channel at the line number and position handed in.
#ifndef QUINDLE_CORE_CLASSIFIER_H
#define QUINDLE_CORE_CLASSIFIER_H

#include "records.h"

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
    LineIsLink = 10,
};
// The classification with the highest value: every other is below it.
constexpr LineProcessingType_t lineLastClassification = LineIsLink;

// Understands one line of a tab-separated list, reports what is wrong with
// it, feeds the donor table (names, bindings, amounts) and says how it
// understood the line.
LineProcessingType_t processLine(const char* pLine, long lineNumber, long position);

// Reads one record into the donor table as processLine does, after what is
// wrong with its bytes: a record holding a NUL byte, or one that the input
// cuts, is refused with an error and not classified (LineIsError); a record
// longer than 510 characters is classified on its first 510, with a warning
// after the record's own messages.  With pArranged, the classifier reads
// that text (the chosen columns of the record) in place of the record's
// own, its messages still quoting the record.
LineProcessingType_t classifyRecord(const ListRecord& record, long position, const char* pArranged = nullptr);

// Reads pText as the classifier reads the digits of an amount: digits with
// at most one point after an optional leading minus sign, and nothing else
// ("1250", "-12.5", "12.345" rounding to 1235 cents), at least one digit
// before the point and at most 15 on either side of it.  True with cents
// set; false, cents untouched, for any other text.
bool classifierParseAmount(const char* pText, long& cents);

// True for null and for a text of nothing but spaces and tabs up to its end,
// a carriage return or a line feed.
bool isblankstring(const char* pString);
// True for null and at a character that ends a field: special (a tab when
// 0), a carriage return, a line feed or the end of the text.
bool endOfFieldOrLine(const char* pString, char special);
// Whether the second field of a line is a keyword that binds its name or
// links it to another, read as the classifier reads it (leading spaces and
// double quotes dropped).
bool classifierSecondFieldIsKeyword(const char* pLine);

// How a classification counts in a list's closing summary.
enum LineTally_t : unsigned {
    TallyNothing,    // blank lines and comments; refused lines are counted as errors
    TallyBinding,    // "funding source names associated with a keyword"
    TallyAmount,     // "funding amounts seen"
    TallyUnexpected, // "lines with unexpected format"
    TallyLink,       // "names linked to another"
    TallyCount,      // of the tallies, not a tally
};

// How a viewer marks the lines of a classification.
enum LineMark_t : unsigned {
    MarkPlain,   // as loaded
    MarkComment, // a comment
    MarkIgnored, // column titles, a date that is not a date
    MarkBinding, // a keyword line (a link of two names too)
    MarkAmount,  // an amount credited to a name
    MarkWarning, // counted as a warning
    MarkError,   // counted as an error
};

// What a classification means, for the summary and for the viewer alike.
struct LineMeaning_t {
    LineTally_t tally;
    LineMark_t mark;
};

// The meaning of a classification; that of a blank line for a value that is
// none.
const LineMeaning_t& lineMeaning(LineProcessingType_t type);

#endif
