// The donor table: one record per name met in the donation lists.
//
// Exports allDonors and numberOfDonors, findOrCreateDonor (look a name up
// without regard to ASCII letter case, or give it the next free record),
// setFundingSource (bind a name once to a kind of funding source),
// processFundingAmount (credit a dated amount in cents to a name and to its
// calendar year, 1900 to 2155), sourceToString (the report name of a kind),
// checkDonorTable (report records in use that have lost their name) and
// donorTableReset.  Names are kept as first met, cut to 255 characters.
//
// Every problem is a counted message at the input line and position that the
// caller hands in.  The table is fixed in size; lookups go through a fixed
// hash index over the lower-cased names, so a line costs no scan of the
// table, and every amount is checked before it is added so that no total of
// the table, nor any later sum of the analysis, can overflow.
#include "form990data_internal.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "messages.h"

DonorData_t allDonors[donorTableSize];
unsigned numberOfDonors = 0;

namespace {

constexpr size_t nameLimit = donorNameSize - 1; // characters kept of a name

const char* const sourceNames[SourceCount] = {
    "DONOR",         // SourceDonor
    "GOVERNMENT",    // SourceGovernment
    "CHARITY",       // SourceCharity
    "DAF",           // SourceDAF
    "DAFDONOR",      // SourceDAFsingleDonor
    "OFFICER",       // SourceOfficer
    "DIRECTOR",      // SourceDirector
    "TRUSTEE",       // SourceTrustee
    "TAX",           // SourceTax
    "FREE_USE",      // SourceFreeUse
    "UNRELATED",     // SourceUnrelatedBusiness
    "NOT_UNRELATED", // SourceNotUnrelated
    "OLD_BUSINESS",  // SourceOldBusiness
    "OTHER_INCOME",  // SourceOtherIncome
    "ADMISSIONS",    // SourceAdmissions
    "SALES",         // SourceSales
    "FAMILY",        // SourceFamily
    "REVENUE",       // SourceRevenue
    "INVESTMENT",    // SourceInvestment
    "UNUSUAL",       // SourceUnusual
};

// The table-wide sum of the magnitudes of every amount taken into a total
// stays below this.  The analysis adds subsets of these amounts, some of
// them twice, so none of its sums can come near LONG_MAX either.
constexpr unsigned long magnitudeLimit = LONG_MAX / 8;
unsigned long magnitudeTaken = 0;

char lower(char c) { return messagesAsciiLower(c); }

// Whether pName, cut as a stored name is cut, equals pStored without regard
// to ASCII letter case.
bool sameName(const char* pName, const char* pStored) {
    for (size_t i = 0; i < nameLimit; ++i) {
        char a = pName[i], b = pStored[i];
        if (a != b && lower(a) != lower(b)) return false;
        if (a == '\0') return true;
    }
    return true;
}

// FNV-1a over the lower-cased characters that a stored name keeps.
uint32_t nameHash(const char* pName) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < nameLimit && pName[i]; ++i) {
        hash ^= static_cast<unsigned char>(lower(pName[i]));
        hash *= 16777619u;
    }
    return hash;
}

unsigned donorsInUse() { return numberOfDonors < donorTableSize ? numberOfDonors : donorTableSize; }

// The lookup index: open addressing over the name hashes, each slot naming a
// record.  A slot is only a hint; a hit is confirmed against the record's
// name, so a record changed behind the index's back is never returned for the
// wrong name, and a name the index does not know is looked for by a scan.
struct IndexSlot {
    uint32_t hash;
    uint16_t donorPlusOne; // 0: free, so the index starts out empty
};
constexpr size_t indexSize = 1024; // a power of two, twice the table
IndexSlot nameIndex[indexSize];
size_t indexEntries = 0;

void indexClear() {
    std::memset(nameIndex, 0, sizeof nameIndex);
    indexEntries = 0;
}

void indexPut(uint32_t hash, int donor);

// Rebuilds the index from the records in use.
void indexRebuild() {
    indexClear();
    for (unsigned i = 0; i < donorsInUse(); ++i)
        if (allDonors[i].donorName[0] != '\0') indexPut(nameHash(allDonors[i].donorName), static_cast<int>(i));
}

void indexPut(uint32_t hash, int donor) {
    if (indexEntries >= indexSize * 3 / 4) {
        indexRebuild(); // only slots left behind by records renamed from outside fill it
        if (indexEntries >= indexSize * 3 / 4) return;
    }
    size_t slot = hash & (indexSize - 1);
    while (nameIndex[slot].donorPlusOne != 0) slot = (slot + 1) & (indexSize - 1);
    nameIndex[slot] = {hash, static_cast<uint16_t>(donor + 1)};
    ++indexEntries;
}

int indexFind(const char* pName, uint32_t hash) {
    for (size_t slot = hash & (indexSize - 1); nameIndex[slot].donorPlusOne != 0; slot = (slot + 1) & (indexSize - 1)) {
        int donor = nameIndex[slot].donorPlusOne - 1;
        if (nameIndex[slot].hash != hash || static_cast<unsigned>(donor) >= donorsInUse()) continue;
        // The total is wanted next; fetch its line while the name is compared.
        __builtin_prefetch(&allDonors[donor].totalDonations, 1);
        if (allDonors[donor].donorName[0] != '\0' && sameName(pName, allDonors[donor].donorName)) return donor;
    }
    return -1;
}

// The plain scan of the records in use, reporting those that have lost their
// name; what it finds goes into the index.
int scanTable(const char* pName, uint32_t hash, long lineNumber, long position) {
    for (unsigned i = 0; i < donorsInUse(); ++i) {
        if (allDonors[i].donorName[0] == '\0') {
            messagesSay(MessageTypeBug, lineNumber, position, "Entry %u in the donor table has an empty donor name", i);
            continue;
        }
        if (sameName(pName, allDonors[i].donorName)) {
            indexPut(hash, static_cast<int>(i));
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The calendar year (counted from 1900) of each date seen, so that a list of
// a million lines over a few thousand days calls localtime a few thousand
// times.  Keyed by the exact time, so a hit gives what localtime gave.  An
// entry packs the time (0 to 2^52) above 12 bits of year + 1 (0: empty), so
// that ten years of days fit in 32 KiB.
constexpr size_t yearCacheSize = 4096;
constexpr unsigned yearBits = 12;
uint64_t yearCache[yearCacheSize];

uint64_t& yearCacheEntry(time_t date) { return yearCache[static_cast<uint64_t>(date) / 86400u % yearCacheSize]; }

// The year of date counted from 1900, or false when localtime cannot break
// it down.
bool localYear(time_t date, int& year) {
    uint64_t& entry = yearCacheEntry(date);
    if (entry != 0 && date >= 0 && entry >> yearBits == static_cast<uint64_t>(date)) {
        year = static_cast<int>(entry & ((1u << yearBits) - 1)) - 1;
        return true;
    }
    struct tm* pWhen = std::localtime(&date);
    if (pWhen == nullptr) return false;
    year = pWhen->tm_year;
    if (date >= 0 && date < (time_t{1} << 52) && year >= 0 && year < (1 << yearBits) - 1)
        entry = static_cast<uint64_t>(date) << yearBits | static_cast<uint64_t>(year + 1);
    return true;
}

} // namespace

int findOrCreateDonor(const char* pName, long lineNumber, long position) {
    if (pName == nullptr || pName[0] == '\0') {
        messagesSay(MessageTypeBug, lineNumber, position, "Donor name must not be blank in findOrCreateDonor");
        return -1;
    }
    uint32_t hash = nameHash(pName);
    int index = indexFind(pName, hash);
    if (index < 0) index = scanTable(pName, hash, lineNumber, position);
    if (index >= 0) {
        if (messagesVerbosity > VerbosityTesting) {
            messagesSay(MessageTypeComment, 0, -1, "   FOUND donor[%d] '%s'", index, allDonors[index].donorName);
        }
        return index;
    }

    unsigned newIndex = numberOfDonors;
    if (newIndex >= donorTableSize) {
        messagesSay(MessageTypeError, lineNumber, position, "No room to create donor %s", pName);
        return -1;
    }
    DonorData_t& donor = allDonors[newIndex];
    if (donor.donorName[0] != '\0') {
        messagesSay(MessageTypeBug, lineNumber, position,
                    "Poluted donor table, should be all 0s after donor count at index %u", newIndex);
    }
    std::strncpy(donor.donorName, pName, sizeof donor.donorName);
    donor.donorName[sizeof donor.donorName - 1] = '\0';
    if (messagesVerbosity > VerbosityTesting) {
        messagesSay(MessageTypeComment, 0, -1, "  Create donor[%u] '%s'", newIndex, donor.donorName);
    }
    ++numberOfDonors;
    indexPut(hash, static_cast<int>(newIndex));
    return static_cast<int>(newIndex);
}

bool setFundingSource(int index, long lineNumber, long position, FundingSource_t newSource) {
    if (index < 0 || index >= donorTableSize) return false;
    DonorData_t& donor = allDonors[index];
    if (donor.source == newSource) return true;
    if (donor.source != SourceDonor) {
        messagesSay(MessageTypeError, lineNumber, position,
                    "Changing the source of funding for a name is not allowed on line %ld", lineNumber);
        return false;
    }
    donor.source = newSource;
    return true;
}

void processFundingAmount(const char* pDonor, time_t date, long value, long lineNumber, long position) {
    // The year's cache entry is fetched while the name is looked up.
    __builtin_prefetch(&yearCacheEntry(date));
    int index = findOrCreateDonor(pDonor, lineNumber, position);
    int year = 0;
    bool dated = localYear(date, year);
    if (index < 0) {
        // An empty name has been reported by the lookup; only a full table
        // is worth the second error.
        if (pDonor != nullptr && pDonor[0] != '\0') {
            messagesSay(MessageTypeError, lineNumber, position, "Can not create donor %s table full", pDonor);
        }
        return;
    }
    unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    if (magnitude >= magnitudeLimit - magnitudeTaken) {
        messagesSay(MessageTypeError, lineNumber, position, "Amount %s for donor %s is too large to add to the totals",
                    moneyToString(value, 0), pDonor);
        return;
    }
    magnitudeTaken += magnitude;
    DonorData_t& donor = allDonors[index];
    donor.totalDonations += value;
    if (!dated) {
        messagesSay(MessageTypeError, lineNumber, position, "Invalid date for donor %s", pDonor);
        return;
    }
    if (year < 0 || year >= yearsInTable) {
        messagesSay(MessageTypeError, lineNumber, position, "Invalid year %d for donor %s", year + 1900, pDonor);
        return;
    }
    donor.yearTotals[year] += value;
}

char* sourceToString(FundingSource_t source) {
    static char sourceName[25];
    if (source < SourceCount) std::snprintf(sourceName, sizeof sourceName, "%s", sourceNames[source]);
    return sourceName;
}

void checkDonorTable(const char* pCaller) {
    bool calledReported = false;
    for (unsigned i = 0; i < donorsInUse(); ++i) {
        if (allDonors[i].donorName[0] != '\0') continue;
        if (!calledReported) {
            messagesSay(MessageTypeBug, 0, -1, "    Called from %s", pCaller ? pCaller : "");
            calledReported = true;
        }
        messagesSay(MessageTypeBug, 0, -1, "    entry %u in the donor table has an empty donor name", i);
    }
}

void donorTableReset() {
    std::memset(allDonors, 0, sizeof allDonors);
    numberOfDonors = 0;
    magnitudeTaken = 0;
    indexClear();
    std::memset(yearCache, 0, sizeof yearCache);
}
