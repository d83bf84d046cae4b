// The donor table: one record per name met in the donation lists, as many
// as the lists hold, with its kind of funding source, its total and its
// amounts by calendar month (1900 to 2155), read back as totals per tax
// year of the fiscal start that the settings hold (settings.h).  A tax year
// is named by the calendar year it begins in.  The classifier creates,
// binds and credits records with findOrCreateDonor, setFundingSource and
// processFundingAmount; the analysis reads them.  Money is in cents.  Every
// problem is a counted message at the input line and position that the
// caller hands in; nothing is thrown out of the module.
#ifndef QUINDLE_CORE_DONORTABLE_H
#define QUINDLE_CORE_DONORTABLE_H

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "fundingsource.h"

constexpr int yearsInTable = 256;     // 1900 to 2155
constexpr long firstTableYear = 1900; // the calendar year of year index 0
constexpr int donorNameSize = 256;

// A tax year of a name and the name's total for it.
struct YearAmount {
    int yearIndex; // tax year - 1900
    long amount;   // cents, never 0 when listed
};

// A name's amounts, kept by calendar month and read by tax year of the
// current fiscal start, so that a change of the start needs no new reading.
// yearTotals[y] is the total of tax year index y (0 for a year without
// amounts, and for any y outside 0 to 255); iterating gives the tax years
// whose total is not 0, in increasing order.  Amounts whose tax year comes
// before 1900 (with a start after January, the first months of 1900) are in
// no tax year: beforeFirstTaxYear gives their sum.
class YearTotals {
public:
    class Iterator {
    public:
        const YearAmount& operator*() const { return current; }
        const YearAmount* operator->() const { return &current; }
        Iterator& operator++() {
            next();
            return *this;
        }
        bool operator==(const Iterator& other) const { return group == other.group; }
        bool operator!=(const Iterator& other) const { return group != other.group; }

    private:
        friend class YearTotals;
        Iterator(const YearTotals& totals, unsigned first);
        void next();
        const YearTotals* pTotals;
        unsigned group; // first month of the current tax year; the month count at the end
        unsigned after; // first month after it
        YearAmount current;
    };

    YearTotals() = default;
    // The months live in their record, which never moves or is copied.
    YearTotals(const YearTotals&) = delete;
    YearTotals& operator=(const YearTotals&) = delete;
    ~YearTotals();

    long operator[](int yearIndex) const;
    Iterator begin() const { return Iterator(*this, 0); }
    Iterator end() const { return Iterator(*this, count); }
    long beforeFirstTaxYear() const;
    // Adds the total of each tax year index from firstYear to firstYear +
    // years - 1 to sums[yearIndex - firstYear] (-1 holds the months before
    // the first tax year): the sums that iterating gives, found month by
    // month without grouping them.
    void addYearsTo(long* sums, int firstYear, int years) const;
    // Adds value to month monthIndex, (calendar year - 1900) * 12 + month
    // with January 0, from 0 to 3071; false, and nothing added, when there
    // is no memory for a month new to the name.  For the donor table.
    bool credit(int monthIndex, long value);
    // Forgets every amount and gives back the memory.
    void clear();
    // Adds every month of this name to target and forgets them here; false,
    // with both as they were, when there is no memory for a month new to
    // target.  For the donor table.
    bool moveInto(YearTotals& target);

private:
    friend struct TableJournal; // keeps and puts back the months of a name (donortable.cpp)
    static constexpr unsigned inlineMonths = 11; // most names never need more
    const long* amounts() const { return pHeap ? pHeap : inlineAmounts; }
    long* amounts() { return pHeap ? pHeap : inlineAmounts; }
    const uint16_t* monthIndexes() const {
        return pHeap ? reinterpret_cast<const uint16_t*>(pHeap + capacity) : inlineIndexes;
    }
    uint16_t* monthIndexes() { return pHeap ? reinterpret_cast<uint16_t*>(pHeap + capacity) : inlineIndexes; }
    unsigned firstAtOrAfter(int monthIndex) const;
    // Adds value as a month new to the name; false when memory runs out.
    __attribute__((noinline)) bool addMonth(int monthIndex, long value);
    bool grow(unsigned wanted);
    void fillSpan(unsigned span);
    // The months, the first count of them in use, in increasing month
    // order: in the record itself up to inlineMonths of them, so that most
    // names cost no allocation and no further fetch from memory; beyond
    // that in one allocated block of capacity amounts followed by capacity
    // month indexes.  All zero is an empty name.  The counts and the month
    // indexes come first, so that finding a month reads one cache line.
    long* pHeap = nullptr;
    uint16_t count = 0;
    uint16_t capacity = 0;   // of the block; 0 while the months are in the record
    uint16_t firstMonth = 0; // month indexes of the first and the last month
    uint16_t lastMonth = 0;
    uint16_t inlineIndexes[inlineMonths] = {};
    long inlineAmounts[inlineMonths] = {};
};

// A record is three cache lines, all that a line of a list touches: the
// name (a short one in the record itself), the total and the rest, then the
// months.  Records never move and are never copied: donorName points into
// the record for a short name.
typedef struct alignas(64) donor {
    static constexpr size_t shortName = 32; // room in the record for a name and its NUL

    donor() = default;
    donor(const donor&) = delete;
    donor& operator=(const donor&) = delete;
    ~donor();

    // The name as first met, cut to 255 characters: in nameInRecord when it
    // is shorter than 32, else in an allocated block of its length rounded
    // up to whole 8-byte words.  All zero in a record not in use.
    char* donorName = nameInRecord;
    long totalDonations = 0;
    FundingSource_t source = SourceDonor;
    char nameInRecord[shortName] = {};
    YearTotals yearTotals;
} DonorData_t;

// The records, in blocks that never move once made: a record keeps its
// address while the table grows.  allDonors[i] is record i for i from 0 to
// numberOfDonors, the record after the last one in use always being there
// and empty.  The table grows only through findOrCreateDonor.
class DonorTable {
public:
    static constexpr unsigned blockSize = 512; // records per block, a power of two
    DonorTable();
    ~DonorTable();
    DonorTable(const DonorTable&) = delete;
    DonorTable& operator=(const DonorTable&) = delete;
    DonorData_t& operator[](int index) { return blocks[unsigned(index) / blockSize][unsigned(index) % blockSize]; }
    const DonorData_t& operator[](int index) const {
        return blocks[unsigned(index) / blockSize][unsigned(index) % blockSize];
    }
    // Records that exist, in use or not.
    unsigned records() const { return static_cast<unsigned>(blocks.size()) * blockSize; }
    // Makes records exist up to index count - 1; false when memory runs out.
    bool reserve(unsigned count);
    // Empties every record and gives back every block but the first.
    void reset();

private:
    void freeBlocks();
    DonorData_t* newBlock();
    std::vector<DonorData_t*> blocks; // the first one is static
    // The blocks after the first are carved from chunks of 2 MiB, aligned so
    // that the system can back each chunk with one large page: lookups over
    // a large table then find their records' pages in the processor's
    // translation cache.
    std::vector<char*> chunks;
    size_t chunkUsed = 0; // bytes of the last chunk given to blocks
};

extern DonorTable allDonors;
// Records in use: 0 to numberOfDonors - 1, in the order their names were
// first met.
extern unsigned numberOfDonors;

// The record of pName, compared without regard to ASCII letter case and cut
// to 255 characters, or the next free record with that name; -1, with an
// error message, for an empty name or when memory runs out.
int findOrCreateDonor(const char* pName, long lineNumber, long position);
// The record of pName, compared as findOrCreateDonor compares; -1 when no
// record has that name.  Nothing is made or said.
int findDonor(const char* pName);
// Binds record index to a kind of funding source.  True when the record
// has that kind afterwards; a record bound to another kind before keeps it,
// with an error message.
bool setFundingSource(int index, long lineNumber, long position, FundingSource_t newSource);
// Credits value cents, dated date, to the record of pDonor (made when new)
// and to its calendar month.  An amount that would take the table's totals
// near overflow, a date that is no date and a year outside 1900 to 2155 are
// errors; the last two still count in the name's total.
void processFundingAmount(const char* pDonor, time_t date, long value, long lineNumber, long position);

// $1,000.00: single amounts of at least this much either way (gifts of
// $1,000 or more, refunds of as much) are also summed by name and month,
// apart from the name's totals, so that Schedule B can count each
// contributor's gifts of $1,000 or more.
constexpr long donorTableLargeAmount = 100000;

// Adds to sums[i], for each name i below sums.size(), the single amounts of
// at least donorTableLargeAmount or at most -donorTableLargeAmount that
// processFundingAmount credited to that name in tax year yearIndex (tax
// year - 1900, by the fiscal start of the settings): its gifts of $1,000 or
// more less its refunds of $1,000 or more.  A single amount is what one
// call credited, one line of a list; amounts of a name in one month are
// never added together first.
void donorTableAddLargeAmounts(int yearIndex, std::vector<long>& sums);

// The lines that link two names (persons.h): another spelling, a related
// person, or two names that are different people.
enum NameLink_t : unsigned {
    LinkSameAs,    // "SAME AS": the first name's amounts are the second's
    LinkRelated,   // "RELATED": one person for the limits, each keeping its amounts
    LinkNotSameAs, // "NOT SAME AS": two different people, never a possible duplicate
};

// A link line as read: both names as written (cut to 255 characters), and
// where it was read, so that what is said about it later names its list.
struct NameLinkLine {
    std::string name, other;
    NameLink_t link;
    long lineNumber, position;
    std::string list, sheet; // the list and sheet of the messages at the reading
    int fileID;              // the list's viewer, -1 for none
};

// Keeps a link line in the order read, for persons.h to apply once every
// list is read; false, with an error, when there is no memory for it.
bool donorTableAddLink(const char* pName, const char* pOther, NameLink_t link, long lineNumber, long position);
// The link lines kept since the table was last emptied.
const std::vector<NameLinkLine>& donorTableLinks();

// Moves every amount of record from into record to (months, total), which
// leaves from with none; false, with an error naming both, when there is no
// memory for the months.  For persons.h, which joins spellings.
bool donorTableMoveAmounts(int from, int to);

// Records counted in use that exist: numberOfDonors, unless records were
// counted that the table never made.
unsigned donorTableRecordsInUse();
// Records in use up to the first that has lost its name, where every walk
// over the names stops.
unsigned donorTableNamesInUse();
// Reports, as a bug, every record in use that has lost its name; pCaller
// names the step of the analysis that asks.
void checkDonorTable(const char* pCaller);

// Empties the donor table: records, count and lookup state, then calls the
// function last given to donorTableForgetWith, if any, for what was made
// from the table.  The settings are not the table's and stay as they are.
// Ends any journal.
void donorTableReset();
// Names the function donorTableReset calls (null: none); persons.h gives
// the one that forgets the joins and groups it made of the table.
void donorTableForgetWith(void (*pForget)());

// A journal of one reading that may yet be taken back (the window's read of
// a list, which the user can cancel).  donorTableJournalBegin opens it on the
// table as it stands; until it is ended, the names the reading creates, the
// bindings and amounts of names met before, its link lines, and the guard against
// overflowing totals are recorded, so that donorTableJournalUndo can put the
// table back as it was at the start: the same names in the same records,
// the same kinds, totals and months, the same room left under the guard.
// Outside a journal nothing is recorded and reading costs what it did.
// While one is open, memory for the journal that cannot be had refuses the
// amount or the binding with an error, as memory for the table does.  The
// settings are not the table's: a change of the fiscal start meanwhile
// stays.

// Opens the journal; false, with nothing recorded, when one is open already
// or there is no memory for it.
bool donorTableJournalBegin();
// Keeps everything done since donorTableJournalBegin and closes the journal.
void donorTableJournalEnd();
// Puts the table back as it was at donorTableJournalBegin and closes the
// journal; nothing when none is open.
void donorTableJournalUndo();
// Whether a journal is open.
bool donorTableJournalOpen();

#endif
