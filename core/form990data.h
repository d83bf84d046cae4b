// The donor table and the Form 990 Schedule A analysis.
//
// The donor table holds one record per name met in the donation lists, as
// many as the lists hold: its kind of funding source, its total and its
// amounts by calendar month (1900 to 2155), read back as totals per tax
// year.  The reader creates, binds and credits records with
// findOrCreateDonor, setFundingSource and processFundingAmount.  A tax year
// begins in the month that form990setFiscalStart sets (January by default);
// it is named by the calendar year it begins in.  analyzeData turns the
// table into the report: yearly totals, the five-year window ending with the
// final Form 990 year, Schedule A Part II and Part III and the listings that
// let the user check them.  Money is in cents.
#ifndef QUINDLE_CORE_FORM990DATA_H
#define QUINDLE_CORE_FORM990DATA_H

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <vector>

enum FundingSource_t : unsigned {
    SourceDonor = 0,
    SourceFirst = SourceDonor,
    SourceGovernment = 1,
    SourceCharity = 2,
    SourceDAF = 3,
    SourceDAFsingleDonor = 4,
    SourceOfficer = 5,
    SourceDirector = 6,
    SourceTrustee = 7,
    SourceTax = 8,
    SourceFreeUse = 9,
    SourceUnrelatedBusiness = 10,
    SourceNotUnrelated = 11,
    SourceOldBusiness = 12,
    SourceOtherIncome = 13,
    SourceAdmissions = 14,
    SourceSales = 15,
    SourceFamily = 16,
    SourceRevenue = 17,
    SourceInvestment = 18,
    SourceUnusual = 19,
    SourceCount = 20,
};

constexpr int yearsInTable = 256;     // 1900 to 2155
constexpr long firstTableYear = 1900; // the calendar year of year index 0
constexpr int windowYears = 5;        // the tax years of a Schedule A computation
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

private:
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
    long fiveYearSum = 0;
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

int findOrCreateDonor(const char* pName, long lineNumber, long position);
// A name (length characters at pName, where readable bytes can be read)
// that a lookup will ask for a few names from now: the memory that the
// lookup reads is fetched meanwhile.  Only a hint: nothing in the table
// changes.
void donorTableAhead(const char* pName, size_t length, size_t readable);
// Whether donorTableAhead does anything: not while the table is small enough
// to stay in the processor's caches.
bool donorTableAheadWanted();
bool setFundingSource(int index, long lineNumber, long position, FundingSource_t newSource);
void processFundingAmount(const char* pDonor, time_t date, long value, long lineNumber, long position);
// processFundingAmount for a name of length characters at pDonor (NUL there)
// of which readable bytes can be read, whatever they hold past the name: the
// table reads it in whole words without measuring or copying it first.
void processFundingAmount(const char* pDonor, size_t length, size_t readable, time_t date, long value, long lineNumber,
                          long position);

void analyzeData();
bool qdlopenReportFile(const char* pReportFileName);
void qdlcloseReportFile();
void form990setFinalYear(long newFinalYear);
long form990getFinalYear();
// The final year that analyzeData will take with the table as it stands: the
// one set with form990setFinalYear, or else the latest tax year whose
// amounts do not sum to zero, as the analysis defaults it; -1 when no year
// is set and no year has such amounts.  Reads the table, changes nothing.
long form990analysisFinalYear();
// The first month (1 to 12) of every tax year: 1, the default, makes tax
// years calendar years.  A month outside 1 to 12 is refused (false) and the
// start stays.  Every total read from the table follows the start at once.
bool form990setFiscalStart(int month);
int form990getFiscalStart();

// The organisation's first tax year as a section 501(c)(3) organisation, for
// the first-five-years boxes of the worksheet; -1 (the value at program
// start) means not given.  Stored without any check.
void form990setFirstYear(long firstYear);
long form990getFirstYear();
// True when firstYear cannot go with finalYear: both are given (not -1) and
// the first year comes after the final year.  The caller reports it.
bool form990firstYearIsAfterFinal(long firstYear, long finalYear);

// Whether analyzeData adds the Schedule A worksheet to the report, after the
// listings and before the closing counts; off at program start.
void form990setWorksheet(bool enabled);
bool form990getWorksheet();

// Empties the donor table and every total, forgets the final and first
// years and the fiscal start, and turns the worksheet off.  For tests and
// fuzzing, which need a fresh process state per case, and for the window's
// Start Over.
void form990dataReset();

#endif
