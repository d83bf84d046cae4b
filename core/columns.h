// Choosing the name, date and amount columns of a donation list.
//
// A list whose first record (the first that is neither blank nor a comment)
// names its columns with captions this module knows ("Donor", "Gift Date",
// "Amount", ...) has its name, date and amount taken from those columns, in
// that order, from every later record; other columns are ignored.  The
// option --columns names the three columns for every list, by caption or by
// 1-based number (columnsChoose).  A keyword line (name, keyword) binds its
// name wherever it stands, and a list whose first record names no such
// columns, or names them in the first three places in order, is read as it
// is written.  A first record that looks like captions (three fields or
// more, no digit in any) none of which gives all three columns is read as
// written only while the record after it reads as a funding line; otherwise
// the list is refused with one error that names its captions and says how to
// choose the columns.  The window chooses the columns of one list
// (columnsChooseForList).  ColumnsList keeps the choice for one list and
// arranges each record for the classifier.
#ifndef QUINDLE_CORE_COLUMNS_H
#define QUINDLE_CORE_COLUMNS_H

#include <cstddef>
#include <string>
#include <vector>

// The columns of --columns for every list read from now on: "NAME,DATE,AMOUNT",
// each a caption or a 1-based number.  False, with an arguments error naming
// the value, when it does not name three columns or a number is below 1 or
// too large; the choice is then cleared.  Null clears the choice, every
// list's own choice and the lists refused for unknown captions.
bool columnsChoose(const char* pValue);

// The columns of the list named pListName (as messagesSetInputFileName
// names it) from now on, in place of those of --columns: "NAME,DATE,AMOUNT"
// as columnsChoose takes it.  False, with the arguments error of
// columnsChoose, when it names no three columns; the list's choice is then
// forgotten.  A null value forgets it.
bool columnsChooseForList(const char* pListName, const char* pValue);

// A list refused because its captions give no name, date and amount.
struct ColumnsUnknownCaptions {
    std::string list;                  // as messagesSetInputFileName named it
    std::vector<std::string> captions; // of its caption record, spaces and quotes around them removed
};
// The lists refused so since the last call, in the order read; forgets them.
std::vector<ColumnsUnknownCaptions> columnsTakeUnknownCaptions();

// Room that ColumnsList::arrange needs for the arranged record: the three
// fields of a record of 510 characters, two tabs and a NUL, and a byte to
// spare.
constexpr size_t columnsArrangedSize = 514;

enum ColumnsOutcome_t : unsigned {
    ColumnsAsWritten = 0, // the record goes to the classifier as it is
    ColumnsArranged = 1,  // the chosen columns of the record, in pArranged
    ColumnsHeader = 2,    // the record names the columns: it is no donation
    ColumnsRefused = 3,   // the chosen columns are not in this list
};

// The columns of one list, decided at its first record.
class ColumnsList {
public:
    // Looks at one record, given as a tab-separated line of its fields (as
    // the classifier would read it), and says what the classifier gets.  At
    // the first record that is neither blank nor a comment the columns are
    // decided, with one information message saying which were taken, or with
    // an arguments error naming the value of --columns that the list does
    // not have (ColumnsRefused, for this record and every later one).
    ColumnsOutcome_t arrange(const char* pRecord, long lineNumber, long position, char* pArranged);
    bool refused() const { return state == Refused; }
    // Every record of the list goes to the classifier as it is.
    bool asWritten() const { return state == AsWritten; }

private:
    enum State { Undecided, AsWritten, Arranged, Refused, CaptionsUnknown };

    ColumnsOutcome_t decide(const char* pRecord, long lineNumber, long position);
    ColumnsOutcome_t afterUnknownCaptions(const char* pRecord);

    State state = Undecided;
    std::vector<std::string> unknownCaptions; // while CaptionsUnknown
    long captionsLine = 0, captionsPosition = -1;
    int taken[3] = {0, 1, 2}; // 0-based columns of the name, the date and the amount
};

#endif
