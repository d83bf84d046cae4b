// The donor table (donortable.h).
//
// The table grows block by block as names come; lookups go through a hash
// index over the lower-cased names that grows with it, so a line costs no
// scan of the table, and names are hashed and compared eight bytes at a
// time.  donorTableAhead takes the names of lines still to come and fetches
// the memory that their lookups will read.  A name keeps one entry per
// calendar month with amounts, so its memory follows what it has, not the
// span of years (or at most twice that, once its months fill half their
// span and each month of it gets an entry of its own).  Records, the months
// of names that outgrow their record and a large index live in chunks of
// 2 MiB that the system may back with large pages, since page faults, not
// the reading, would otherwise take much of a large list's time.  Memory
// that cannot be had refuses the name or the amount with a message.  Every
// amount is checked before it is added so that no total of the table, nor
// any later sum of the analysis, can overflow.  Names are kept as first
// met, cut to 255 characters.  The single amounts of $1,000 or more either
// way are also summed by name and month, apart from the records (a record
// stays three cache lines): like the totals, that memory follows the months
// of a name, not the lines of a list.
#include "donortable.h"
#include "donortable_internal.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "messages.h"
#include "settings.h"

namespace {

DonorData_t firstBlock[DonorTable::blockSize]; // records 0 to 511 need no allocation

} // namespace

DonorTable allDonors;
unsigned numberOfDonors = 0;
long donorTableAllocationsLeft = -1;

namespace {

constexpr size_t nameLimit = donorNameSize - 1; // characters kept of a name
constexpr int monthsInYear = 12;
constexpr int monthsInTable = yearsInTable * monthsInYear;
constexpr size_t monthBytes = sizeof(long) + sizeof(uint16_t); // one month of a YearTotals block

// The table-wide sum of the magnitudes of every amount taken into a total
// stays below this.  The analysis adds subsets of these amounts, some of
// them twice, so none of its sums can come near LONG_MAX either.
constexpr unsigned long magnitudeLimit = LONG_MAX / 8;
unsigned long magnitudeTaken = 0;

// An amount for a month that its name already has is added one credit late:
// its memory line is fetched while the next line of the list is read,
// instead of holding this one up when other work has pushed it out of the
// cache.  Everything that reads or changes the months of any name settles
// it first.
long* pPendingAmount = nullptr;
long pendingValue = 0;

// The sums of the single amounts of donorTableLargeAmount or more either
// way, by record index, each record's months in rising order.
struct LargeMonth {
    uint16_t month; // month index, as in YearTotals
    long sum;
};
std::vector<std::vector<LargeMonth>> largeByDonor;

// What else is forgotten when the table is emptied (donorTableForgetWith).
void (*pForgetWithTable)() = nullptr;

// The entry of a month that has one.
LargeMonth* largeMonth(unsigned donor, int month) {
    std::vector<LargeMonth>& months = largeByDonor[donor];
    return &*std::lower_bound(months.begin(), months.end(), month,
                              [](const LargeMonth& entry, int m) { return entry.month < m; });
}

void settle() {
    if (pPendingAmount == nullptr) return;
    *pPendingAmount += pendingValue;
    pPendingAmount = nullptr;
}

// Whether the next allocation is to be taken for a failure (the test seam
// donorTableAllocationsLeft); counts it down otherwise.
bool allocationRefused() {
    if (donorTableAllocationsLeft < 0) return false;
    if (donorTableAllocationsLeft == 0) return true;
    --donorTableAllocationsLeft;
    return false;
}

// Memory in chunks of 2 MiB, aligned so that the kernel may back each with
// one large page: one page fault where small pages would take 512, which on
// some machines cost more than the reading itself.  Null when memory runs
// out; std::free gives it back.
constexpr size_t chunkSize = size_t{2} << 20;

char* newChunks(size_t bytes = chunkSize) {
    if (bytes > SIZE_MAX - chunkSize) return nullptr;
    size_t size = (bytes + chunkSize - 1) / chunkSize * chunkSize;
    char* pChunk = static_cast<char*>(std::aligned_alloc(chunkSize, size));
#ifdef MADV_HUGEPAGE
    if (pChunk != nullptr) madvise(pChunk, size, MADV_HUGEPAGE); // a hint: without large pages the chunk is as good
#endif
    return pChunk;
}

// The blocks that hold the months of names with more than fit in their
// record, carved from chunks: sizes are powers of two from 256 bytes to
// 32 KiB, and a block given back waits in a list of its size for the next
// name that needs one.  Chunks are given back only by reset.  The state is
// plain data, so that records destroyed at the program's end can still give
// their blocks back.
class MonthBlocks {
public:
    static constexpr size_t smallest = 256;

    // The size of the block that holds bytes (at most 32 KiB).
    static size_t blockSize(size_t bytes) { return smallest << kindOf(bytes); }
    // A block of blockSize(bytes); null when memory runs out.
    void* take(size_t bytes) {
        unsigned kind = kindOf(bytes);
        size_t size = smallest << kind;
        void* pBlock = freeBlocks[kind];
        if (pBlock != nullptr) {
            unpoison(pBlock, size);
            std::memcpy(&freeBlocks[kind], pBlock, sizeof(void*));
            return pBlock;
        }
        if (pChunk == nullptr || used + size > chunkSize) {
            char* pNew = newChunks();
            if (pNew == nullptr) return nullptr;
            std::memcpy(pNew, &pChunk, sizeof pChunk); // the chain of chunks, for reset
            poison(pNew + smallest, chunkSize - smallest);
            pChunk = pNew;
            used = smallest; // the link takes the first block's room
        }
        pBlock = pChunk + used;
        used += size;
        unpoison(pBlock, size);
        return pBlock;
    }
    // Gives back the block that take(bytes) gave.
    void give(void* pBlock, size_t bytes) {
        unsigned kind = kindOf(bytes);
        std::memcpy(pBlock, &freeBlocks[kind], sizeof(void*));
        freeBlocks[kind] = pBlock;
        poison(static_cast<char*>(pBlock) + sizeof(void*), (smallest << kind) - sizeof(void*));
    }
    // Gives back every chunk; every block must have been given back.
    void reset() {
        while (pChunk != nullptr) {
            char* pBefore;
            std::memcpy(&pBefore, pChunk, sizeof pBefore);
            unpoison(pChunk, chunkSize);
            std::free(pChunk);
            pChunk = pBefore;
        }
        used = 0;
        std::memset(freeBlocks, 0, sizeof freeBlocks);
    }

private:
    static constexpr unsigned kinds = 8; // 256 bytes to 32 KiB
    // The list of the blocks that hold bytes: the smallest size not below them.
    static unsigned kindOf(size_t bytes) {
        unsigned kind = 0;
        while ((smallest << kind) < bytes) ++kind;
        return kind;
    }
    // Under the address sanitizer, bytes outside blocks in use are not to be touched.
    static void poison(const void* p, size_t n) {
#if defined(__SANITIZE_ADDRESS__)
        __asan_poison_memory_region(p, n);
#else
        (void)p;
        (void)n;
#endif
    }
    static void unpoison(const void* p, size_t n) {
#if defined(__SANITIZE_ADDRESS__)
        __asan_unpoison_memory_region(p, n);
#else
        (void)p;
        (void)n;
#endif
    }

    void* freeBlocks[kinds];
    char* pChunk; // the chunk blocks are carved from; its first bytes point to the chunk before
    size_t used;  // bytes of it carved
};
MonthBlocks monthBlocks;

// The first month of every tax year, 0 (January) to 11, as the settings hold
// it (January for a month that none of the setters would take).
int fiscalStartMonth() {
    int month = settings.fiscalStart - 1;
    return month >= 0 && month < monthsInYear ? month : 0;
}

// The tax year (counted from 1900, -1 for 1899) of a month index.
int taxYearOf(int monthIndex) { return (monthIndex - fiscalStartMonth() + monthsInYear) / monthsInYear - 1; }

// The month index that opens tax year yearIndex.
int firstMonthOf(int yearIndex) { return yearIndex * monthsInYear + fiscalStartMonth(); }

} // namespace

// ---------------------------------------------------------------------------
// A name's months, read by tax year

YearTotals::Iterator::Iterator(const YearTotals& totals, unsigned first)
    : pTotals(&totals), group(first), after(first), current{0, 0} {
    settle();
    next();
}

void YearTotals::Iterator::next() {
    const uint16_t* months = pTotals->monthIndexes();
    const long* amounts = pTotals->amounts();
    unsigned count = pTotals->count;
    for (group = after; group != count; group = after) {
        int year = taxYearOf(months[group]);
        long sum = 0;
        for (after = group; after != count && taxYearOf(months[after]) == year; ++after) sum += amounts[after];
        if (year >= 0 && sum != 0) {
            current = {year, sum};
            return;
        }
    }
}

YearTotals::~YearTotals() { clear(); }

void YearTotals::clear() {
    settle();
    if (pHeap != nullptr) monthBlocks.give(pHeap, capacity * monthBytes);
    pHeap = nullptr;
    count = capacity = firstMonth = lastMonth = 0;
}

namespace {

// The first of the n months from pMonths on (in increasing order) that is
// not below monthIndex, or pMonths + n.  Each step halves the range by a
// comparison whose outcome only selects a value, so that a search costs no
// mispredicted branch however the months lie.
const uint16_t* firstMonthAtOrAfter(const uint16_t* pMonths, unsigned n, int monthIndex) {
    if (n == 0) return pMonths;
    while (n > 1) {
        unsigned half = n / 2;
        pMonths = pMonths[half - 1] < monthIndex ? pMonths + half : pMonths;
        n -= half;
    }
    return pMonths + (*pMonths < monthIndex);
}

} // namespace

unsigned YearTotals::firstAtOrAfter(int monthIndex) const {
    const uint16_t* months = monthIndexes();
    return static_cast<unsigned>(firstMonthAtOrAfter(months, count, monthIndex) - months);
}

long YearTotals::operator[](int yearIndex) const {
    if (yearIndex < 0 || yearIndex >= yearsInTable) return 0;
    long sum = 0;
    addYearsTo(&sum, yearIndex, 1);
    return sum;
}

// The months before the first tax year make up tax year -1.
long YearTotals::beforeFirstTaxYear() const {
    long sum = 0;
    addYearsTo(&sum, -1, 1);
    return sum;
}

void YearTotals::addYearsTo(long* sums, int firstYear, int years) const {
    settle();
    const uint16_t* months = monthIndexes();
    const long* amount = amounts();
    int after = firstMonthOf(firstYear + years);
    for (unsigned at = firstAtOrAfter(firstMonthOf(firstYear)); at < count && months[at] < after; ++at)
        sums[taxYearOf(months[at]) - firstYear] += amount[at];
}

// Moves the months into a block of room for at least twice the months of
// where they are, or for wanted months if that is more (as many as the
// block holds); false when memory runs out.
bool YearTotals::grow(unsigned wanted) {
    unsigned room = pHeap ? capacity : inlineMonths;
    unsigned larger = std::min(std::max(2u * room, wanted), unsigned{monthsInTable});
    larger = std::min(static_cast<unsigned>(MonthBlocks::blockSize(larger * monthBytes) / monthBytes),
                      unsigned{monthsInTable});
    if (allocationRefused()) return false;
    long* pLarger = static_cast<long*>(monthBlocks.take(larger * monthBytes));
    if (pLarger == nullptr) return false;
    std::memcpy(pLarger, amounts(), count * sizeof(long));
    std::memcpy(reinterpret_cast<uint16_t*>(pLarger + larger), monthIndexes(), count * sizeof(uint16_t));
    if (pHeap != nullptr) monthBlocks.give(pHeap, capacity * monthBytes);
    pHeap = pLarger;
    capacity = static_cast<uint16_t>(larger);
    return true;
}

bool YearTotals::credit(int monthIndex, long value) {
    settle();
    if (count == 0 || monthIndex < firstMonth || monthIndex > lastMonth) return addMonth(monthIndex, value);
    // Lists in date order mostly add to the last month, and a name with
    // amounts in every month of its span holds each month at its distance
    // from the first: neither needs the month indexes.
    unsigned at = count - 1u;
    if (monthIndex != lastMonth) {
        if (lastMonth - firstMonth + 1 == count) {
            at = static_cast<unsigned>(monthIndex - firstMonth);
        } else {
            // Months are distinct and in order: the month sits no further
            // from either end than its distance in months.
            const uint16_t* months = monthIndexes();
            unsigned from = count - 1u - std::min(count - 1u, static_cast<unsigned>(lastMonth - monthIndex));
            unsigned to = std::min(count - 1u, static_cast<unsigned>(monthIndex - firstMonth)) + 1;
            at = static_cast<unsigned>(firstMonthAtOrAfter(months + from, to - from, monthIndex) - months);
            if (at == to || months[at] != monthIndex) return addMonth(monthIndex, value);
        }
    }
    pPendingAmount = amounts() + at;
    pendingValue = value;
    __builtin_prefetch(pPendingAmount, 1);
    return true;
}

bool YearTotals::moveInto(YearTotals& target) {
    settle();
    for (unsigned m = 0; m < count; ++m) {
        if (target.credit(monthIndexes()[m], amounts()[m])) continue;
        // Taken back from months that the target has now: no memory needed.
        for (unsigned n = 0; n < m; ++n) target.credit(monthIndexes()[n], -amounts()[n]);
        return false;
    }
    clear();
    std::fill(inlineIndexes, inlineIndexes + inlineMonths, 0);
    std::fill(inlineAmounts, inlineAmounts + inlineMonths, 0);
    return true;
}

bool YearTotals::addMonth(int monthIndex, long value) {
    if (count == (pHeap ? capacity : inlineMonths) && !grow(0)) return false;
    long* amount = amounts();
    uint16_t* month = monthIndexes();
    // The later months move up one, from the last: few, as a rule, since
    // lists come roughly in date order and most names have few months.
    unsigned at = count;
    for (; at > 0 && month[at - 1] > monthIndex; --at) {
        amount[at] = amount[at - 1];
        month[at] = month[at - 1];
    }
    amount[at] = value;
    month[at] = static_cast<uint16_t>(monthIndex);
    ++count;
    firstMonth = monthIndexes()[0];
    lastMonth = monthIndexes()[count - 1];
    unsigned span = lastMonth - firstMonth + 1u;
    if (span != count && span <= 2u * count) fillSpan(span);
    return true;
}

// Gives each of the span months from the first on an entry of its own, of
// amount 0 where the name has none (no total changes), so that a credit
// finds its month by its distance from the first.  Memory that cannot be
// had leaves the months as they are.
void YearTotals::fillSpan(unsigned span) {
    if (span > (pHeap ? capacity : inlineMonths) && !grow(span)) return;
    long* amount = amounts();
    uint16_t* month = monthIndexes();
    // From the end, each month to its place, which is never before where it
    // is (the months are distinct and in order).
    unsigned to = span;
    for (unsigned from = count; from-- > 0;) {
        unsigned place = month[from] - firstMonth;
        for (; to > place + 1; --to) {
            amount[to - 1] = 0;
            month[to - 1] = static_cast<uint16_t>(firstMonth + to - 1);
        }
        --to;
        amount[to] = amount[from];
        month[to] = month[from];
    }
    count = static_cast<uint16_t>(span);
}

// ---------------------------------------------------------------------------
// The records

DonorTable::DonorTable() : blocks{firstBlock} {}

DonorTable::~DonorTable() { freeBlocks(); }

void DonorTable::freeBlocks() {
    for (size_t b = 1; b < blocks.size(); ++b)
        for (unsigned r = 0; r < blockSize; ++r) blocks[b][r].~DonorData_t();
    blocks.resize(1);
    for (char* pChunk : chunks) std::free(pChunk);
    chunks.clear();
    chunkUsed = 0;
}

// A block of empty records from the last chunk, or from a new one; null
// when memory runs out.
DonorData_t* DonorTable::newBlock() {
    constexpr size_t blockBytes = blockSize * sizeof(DonorData_t);
    static_assert(blockBytes <= chunkSize, "a block fits a chunk");
    if (chunks.empty() || chunkUsed + blockBytes > chunkSize) {
        if (chunks.size() == chunks.capacity() && allocationRefused()) return nullptr;
        char* pChunk = newChunks();
        if (pChunk == nullptr) return nullptr;
        try {
            chunks.push_back(pChunk);
        } catch (const std::bad_alloc&) {
            std::free(pChunk);
            return nullptr;
        }
        chunkUsed = 0;
    }
    DonorData_t* pBlock = reinterpret_cast<DonorData_t*>(chunks.back() + chunkUsed);
    for (unsigned r = 0; r < blockSize; ++r) new (pBlock + r) DonorData_t();
    chunkUsed += blockBytes;
    return pBlock;
}

bool DonorTable::reserve(unsigned count) {
    constexpr unsigned mostRecords = INT_MAX / blockSize * blockSize; // every index fits an int
    if (count > mostRecords) return false;
    while (records() < count) {
        if (allocationRefused()) return false;
        if (blocks.size() == blocks.capacity() && allocationRefused()) return false;
        DonorData_t* pBlock = newBlock();
        if (pBlock == nullptr) return false;
        try {
            blocks.push_back(pBlock);
        } catch (const std::bad_alloc&) {
            for (unsigned r = 0; r < blockSize; ++r) pBlock[r].~DonorData_t();
            chunkUsed -= blockSize * sizeof(DonorData_t);
            return false;
        }
    }
    return true;
}

namespace {

// Makes the record as a record not in use is: no name, no amounts, no kind.
void emptyRecord(DonorData_t& donor) {
    donor.yearTotals.clear();
    if (donor.donorName != donor.nameInRecord) std::free(donor.donorName);
    donor.donorName = donor.nameInRecord;
    std::memset(donor.nameInRecord, 0, sizeof donor.nameInRecord);
    donor.totalDonations = 0;
    donor.source = SourceDonor;
}

} // namespace

void DonorTable::reset() {
    freeBlocks();
    blocks.shrink_to_fit();
    for (DonorData_t& donor : firstBlock) emptyRecord(donor);
}

donor::~donor() {
    if (donorName != nameInRecord) std::free(donorName);
}

namespace {

// Names are hashed and compared eight bytes at a time, as words of a
// NameKey.
constexpr uint64_t everyByte = 0x0101010101010101u;
constexpr uint64_t highBits = everyByte * 0x80;

// The word with its ASCII capitals lowered, every other byte as it is.
// Each byte's low seven bits plus a constant carry into the byte's high
// bit just when they reach 'A' (or pass 'Z'), without carrying into the
// next byte; a byte with its own high bit set is no ASCII letter.
uint64_t lowerWord(uint64_t word) {
    uint64_t ascii = word & ~highBits;
    uint64_t fromA = ascii + everyByte * (0x80 - 'A');
    uint64_t pastZ = ascii + everyByte * (0x80 - 'Z' - 1);
    uint64_t capitals = fromA & ~pastZ & ~word & highBits;
    return word | (capitals >> 2); // 0x80 >> 2 is the 0x20 between 'A' and 'a'
}

// The first n bytes (0 to 8) of a word, whatever the machine's byte order.
uint64_t firstBytes(size_t n) {
    static const unsigned char ones[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    uint64_t mask;
    std::memcpy(&mask, ones + 8 - n, 8);
    return mask;
}

constexpr size_t shortWords = 3; // the words of a short name: 23 characters and its end

// For n from 0 to 24, the first n bytes of three words, word by word: what
// of a short name's words its characters take (n = length), and what a
// comparison looks at (n = length + 1, with the name's end).
struct ShortMasks {
    uint64_t word[25][shortWords];
    ShortMasks() {
        for (size_t n = 0; n <= 8 * shortWords; ++n)
            for (size_t w = 0; w < shortWords; ++w)
                word[n][w] = firstBytes(std::min(n - std::min(n, 8 * w), size_t{8}));
    }
};
const ShortMasks shortMasks;

// A name as the table keeps it: its first 255 characters, and zero bytes
// after them to the end of the word after the last (or of the third word).
// Most names are shorter than 24 characters: their three words are formed,
// hashed and compared without a loop.
struct NameKey {
    static constexpr size_t wordCount = donorNameSize / 8 + 1;
    uint64_t words[wordCount];
    uint64_t compared[shortWords]; // of a short name: the bytes of each word that a comparison looks at
    uint64_t lowered[shortWords];  // of a short name: its words with their capitals lowered
    size_t length;                 // characters, at most 255
    uint32_t hash;                 // of the lower-cased characters

    // The name at pName, up to its NUL.
    explicit NameKey(const char* pName) {
        length = strnlen(pName, nameLimit);
        size_t used = std::max(length / 8 + 1, shortWords); // words with the name and a zero byte after it
        std::memset(words, 0, used * 8);
        std::memcpy(words, pName, length);
        finish();
    }
    // The name of length characters at pWords, where every byte of the
    // words that hold them and the byte after them can be read, whatever
    // they hold past the name.
    NameKey(const char* pWords, size_t characters, size_t readable) {
        length = std::min(characters, nameLimit);
        size_t used = std::max(length / 8 + 1, shortWords);
        if (readable < used * 8) {
            std::memset(words, 0, used * 8);
            std::memcpy(words, pWords, length);
        } else if (length < shortWords * 8) {
            // Nearly every name: formed and hashed in registers, in one go.
            uint64_t short0, short1, short2;
            std::memcpy(&short0, pWords, 8);
            std::memcpy(&short1, pWords + 8, 8);
            std::memcpy(&short2, pWords + 16, 8);
            const uint64_t(&keep)[shortWords] = shortMasks.word[length];
            finishShort(short0 & keep[0], short1 & keep[1], short2 & keep[2]);
            return;
        } else {
            for (size_t w = 0; w < used; ++w) {
                std::memcpy(&words[w], pWords + 8 * w, 8);
                words[w] &= firstBytes(std::min(length - std::min(length, 8 * w), size_t{8}));
            }
        }
        finish();
    }

private:
    static constexpr uint64_t wordMultiplier = 0x9E3779B97F4A7C15u;

    void finish() {
        if (length < shortWords * 8) {
            finishShort(words[0], words[1], words[2]);
            return;
        }
        uint64_t mixed = length;
        for (size_t w = 0; w < length / 8 + 1; ++w) mixed = (mixed ^ lowerWord(words[w])) * wordMultiplier;
        hash = spread(mixed);
    }
    // A short name's three words (zero past the name).
    void finishShort(uint64_t word0, uint64_t word1, uint64_t word2) {
        words[0] = word0;
        words[1] = word1;
        words[2] = word2;
        lowered[0] = lowerWord(word0);
        lowered[1] = lowerWord(word1);
        lowered[2] = lowerWord(word2);
        std::memcpy(compared, shortMasks.word[length + 1], sizeof compared);
        uint64_t mixed = (length ^ lowered[0]) * wordMultiplier;
        mixed = (mixed ^ lowered[1]) * wordMultiplier;
        hash = spread((mixed ^ lowered[2]) * wordMultiplier);
    }
    // Every bit of the words into every bit of the hash (the finalizer of
    // MurmurHash3): a product alone carries a difference only upward, and
    // names that differ in their last characters would share slots.
    static uint32_t spread(uint64_t mixed) {
        mixed ^= mixed >> 33;
        mixed *= 0xFF51AFD7ED558CCDu;
        mixed ^= mixed >> 33;
        mixed *= 0xC4CEB9FE1A85EC53u;
        mixed ^= mixed >> 33;
        return static_cast<uint32_t>(mixed);
    }
};

// Whether the key equals pStored, up to the characters a stored name keeps
// and without regard to ASCII letter case: equal characters, and pStored
// ending where the key does (unless both fill the 255).  pStored is a name
// as the table keeps it: readable in whole 8-byte words up to the word that
// holds its NUL, and for at least 24 bytes.  The comparison reads no
// further: it stops at the first word that differs, and the word with the
// stored NUL differs from a longer key.
bool sameName(const NameKey& key, const char* pStored) {
    if (key.length < shortWords * 8) {
        // Lowering works byte by byte, so equal bytes stay equal: one
        // comparison of the lowered words covers the exact match too.
        uint64_t stored[shortWords];
        std::memcpy(stored, pStored, sizeof stored);
        uint64_t differ = 0;
        for (size_t w = 0; w < shortWords; ++w) differ |= (lowerWord(stored[w]) ^ key.lowered[w]) & key.compared[w];
        return differ == 0;
    }
    size_t compared = std::min(key.length + 1, nameLimit); // with the key's end
    size_t whole = compared / 8;
    for (size_t w = 0; w < whole; ++w) {
        uint64_t stored;
        std::memcpy(&stored, pStored + 8 * w, 8);
        if (stored != key.words[w] && lowerWord(stored) != lowerWord(key.words[w])) return false;
    }
    size_t rest = compared % 8;
    if (rest == 0) return true;
    uint64_t stored;
    std::memcpy(&stored, pStored + 8 * whole, 8);
    stored &= firstBytes(rest); // zero after the compared bytes, as the key is
    return stored == key.words[whole] || lowerWord(stored) == lowerWord(key.words[whole]);
}

// The lookup index: open addressing over the name hashes, each slot naming a
// record, at most half full; it doubles as the table grows.  A
// slot is only a hint: a hit is confirmed against the record's name, so a
// record changed behind the index's back is never returned for the wrong
// name.
struct IndexSlot {
    uint32_t hash;
    uint32_t donorPlusOne; // 0: free, so a new index starts out empty
};
constexpr size_t firstIndexSize = 4096; // a power of two, eight times the first block

// Puts an index of 256 KiB or more in chunks of its own: each lookup reads
// a slot anywhere in it, which with small pages would soon cost a page
// fault of its own.
template <typename T> struct IndexAllocator {
    using value_type = T;
    IndexAllocator() = default;
    template <typename U> IndexAllocator(const IndexAllocator<U>&) {}
    T* allocate(size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        size_t bytes = n * sizeof(T);
        void* p = bytes >= (size_t{256} << 10) ? newChunks(bytes) : std::malloc(bytes);
        if (p == nullptr) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) { std::free(p); }
    template <typename U> bool operator==(const IndexAllocator<U>&) const { return true; }
    template <typename U> bool operator!=(const IndexAllocator<U>&) const { return false; }
};
using NameIndex = std::vector<IndexSlot, IndexAllocator<IndexSlot>>;
NameIndex nameIndex;
size_t indexEntries = 0;

void indexPlace(NameIndex& index, IndexSlot entry) {
    size_t mask = index.size() - 1;
    size_t slot = entry.hash & mask;
    while (index[slot].donorPlusOne != 0) slot = (slot + 1) & mask;
    index[slot] = entry;
}

// Makes room in the index for one more entry; false when memory runs out.
bool indexReserve() {
    if (!nameIndex.empty() && indexEntries + 1 <= nameIndex.size() / 2) return true;
    if (allocationRefused()) return false;
    try {
        NameIndex larger(nameIndex.empty() ? firstIndexSize : nameIndex.size() * 2);
        for (const IndexSlot& entry : nameIndex)
            if (entry.donorPlusOne != 0) indexPlace(larger, entry);
        nameIndex.swap(larger);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Enters a record; indexReserve has made room.
void indexPut(uint32_t hash, unsigned donor) {
    indexPlace(nameIndex, {hash, donor + 1});
    ++indexEntries;
}

// Takes the entry at slot out of the index: the entries after it in its
// run move back where their lookups still find them, so no slot is left
// marked as deleted.
void indexErase(size_t hole) {
    size_t mask = nameIndex.size() - 1;
    for (size_t next = (hole + 1) & mask; nameIndex[next].donorPlusOne != 0; next = (next + 1) & mask) {
        size_t home = nameIndex[next].hash & mask;
        // An entry may fill the hole when the hole lies on its way from its
        // own slot to where it is.
        if (((next - home) & mask) >= ((next - hole) & mask)) {
            nameIndex[hole] = nameIndex[next];
            hole = next;
        }
    }
    nameIndex[hole] = IndexSlot{0, 0};
    --indexEntries;
}

// Takes the records from first on out of the index.  An entry moved back
// by an erasure lands on its own slot or one still to be looked at, never
// on one passed: each slot is looked at until it holds an entry to keep.
void indexForgetFrom(unsigned first) {
    for (size_t slot = 0; slot < nameIndex.size(); ++slot)
        while (nameIndex[slot].donorPlusOne > first) indexErase(slot);
}

// Names announced by donorTableAhead, whose records are fetched a few names
// later, when their index slots have come: the hashes of the last
// aheadDelay names (bit 32 set for an announced one).
constexpr unsigned aheadDelay = 8;
constexpr unsigned aheadFromNames = 4096; // records of 192 bytes: about the size of a core's second-level cache
uint64_t aheadHashes[aheadDelay];
unsigned aheadNext = 0;

// Fetches the lines of a record that a lookup and a credit read: the name
// and the total, then the months.
void prefetchRecord(const DonorData_t& record) {
    for (const char* pLine = reinterpret_cast<const char*>(&record); pLine < reinterpret_cast<const char*>(&record + 1);
         pLine += 64)
        __builtin_prefetch(pLine, 1);
}

int indexFind(const NameKey& key) {
    if (nameIndex.empty()) return -1;
    size_t mask = nameIndex.size() - 1;
    for (size_t slot = key.hash & mask; nameIndex[slot].donorPlusOne != 0; slot = (slot + 1) & mask) {
        unsigned donor = nameIndex[slot].donorPlusOne - 1;
        if (nameIndex[slot].hash != key.hash || donor >= donorTableRecordsInUse()) continue;
        const DonorData_t& record = allDonors[static_cast<int>(donor)];
        // The total and the months are wanted next; fetch their lines while
        // the name is compared.
        prefetchRecord(record);
        if (record.donorName[0] != '\0' && sameName(key, record.donorName)) return static_cast<int>(donor);
    }
    return -1;
}

// The calendar month of each date seen, so that a list of a million lines
// over a few thousand days calls localtime a few thousand times.  Keyed by
// the exact time, so a hit gives what localtime gave.  An entry packs the
// time (0 to 2^48) above 16 bits of month index + 1 (0: empty), so that ten
// years of days fit in 32 KiB.
constexpr size_t monthCacheSize = 4096;
constexpr unsigned monthBits = 16;
uint64_t monthCache[monthCacheSize];

uint64_t& monthCacheEntry(time_t date) { return monthCache[static_cast<uint64_t>(date) / 86400u % monthCacheSize]; }

// The month index of date, (calendar year - 1900) * 12 + month with January
// 0, whatever the year; false when localtime cannot break date down.
bool localMonth(time_t date, long& monthIndex) {
    uint64_t& entry = monthCacheEntry(date);
    if (entry != 0 && date >= 0 && entry >> monthBits == static_cast<uint64_t>(date)) {
        monthIndex = static_cast<long>(entry & ((1u << monthBits) - 1)) - 1;
        return true;
    }
    struct tm when;
    if (localtime_r(&date, &when) == nullptr) return false;
    monthIndex = static_cast<long>(when.tm_year) * monthsInYear + when.tm_mon;
    if (date >= 0 && date < (time_t{1} << (64 - monthBits)) && monthIndex >= 0 && monthIndex < (1 << monthBits) - 1)
        entry = static_cast<uint64_t>(date) << monthBits | static_cast<uint64_t>(monthIndex + 1);
    return true;
}

} // namespace

unsigned donorTableRecordsInUse() { return std::min(numberOfDonors, allDonors.records()); }

unsigned donorTableNamesInUse() {
    unsigned count = 0;
    while (count < donorTableRecordsInUse() && allDonors[static_cast<int>(count)].donorName[0] != '\0') ++count;
    return count;
}

// A table this small stays in the processor's caches, where fetching ahead
// would only hash every name twice.
bool donorTableAheadWanted() { return numberOfDonors >= aheadFromNames && !nameIndex.empty(); }

void donorTableAhead(const char* pName, size_t length, size_t readable) {
    if (!donorTableAheadWanted()) return;
    size_t mask = nameIndex.size() - 1;
    uint32_t hash = NameKey(pName, length, readable).hash;
    __builtin_prefetch(&nameIndex[hash & mask]);
    uint64_t older = aheadHashes[aheadNext];
    aheadHashes[aheadNext] = uint64_t{1} << 32 | hash;
    aheadNext = (aheadNext + 1) % aheadDelay;
    if (older == 0) return;
    // A few slots from the older name's own: where a lookup finds it, as a rule.
    for (size_t slot = older & mask, probes = 0; probes < 4 && nameIndex[slot].donorPlusOne != 0;
         slot = (slot + 1) & mask, ++probes) {
        unsigned donor = nameIndex[slot].donorPlusOne - 1;
        if (nameIndex[slot].hash != static_cast<uint32_t>(older) || donor >= donorTableRecordsInUse()) continue;
        prefetchRecord(allDonors[static_cast<int>(donor)]);
        return;
    }
}

namespace {

// Puts the first length characters of pName in the record as its name;
// false when there is no memory for a long one.
bool keepName(DonorData_t& donor, const char* pName, size_t length) {
    char* pRoom = donor.nameInRecord;
    if (length >= DonorData_t::shortName) {
        if (allocationRefused()) return false;
        size_t words = length / 8 + 1; // the name and its NUL, in whole words that a comparison may read
        pRoom = static_cast<char*>(std::calloc(words, 8));
        if (pRoom == nullptr) return false;
    }
    std::memcpy(pRoom, pName, length);
    pRoom[length] = '\0';
    donor.donorName = pRoom;
    return true;
}

// findOrCreateDonor for pName, whose key is made.
int findOrCreate(const NameKey& key, const char* pName, long lineNumber, long position) {
    int index = indexFind(key);
    if (index >= 0) {
        if (messagesVerbosity > VerbosityTesting) {
            messagesSay(MessageTypeComment, 0, -1, "   FOUND donor[%d] '%s'", index, allDonors[index].donorName);
        }
        return index;
    }

    // The record after the new one must exist too: it ends every walk.
    unsigned newIndex = numberOfDonors;
    if (newIndex >= UINT_MAX - 1 || !allDonors.reserve(newIndex + 2) || !indexReserve()) {
        messagesSay(MessageTypeError, lineNumber, position, "No room to create donor %s", pName);
        return -1;
    }
    DonorData_t& donor = allDonors[static_cast<int>(newIndex)];
    if (donor.donorName[0] != '\0') {
        messagesSay(MessageTypeBug, lineNumber, position,
                    "Poluted donor table, should be all 0s after donor count at index %u", newIndex);
    }
    if (!keepName(donor, pName, key.length)) {
        messagesSay(MessageTypeError, lineNumber, position, "No room to create donor %s", pName);
        return -1;
    }
    if (messagesVerbosity > VerbosityTesting) {
        messagesSay(MessageTypeComment, 0, -1, "  Create donor[%u] '%s'", newIndex, donor.donorName);
    }
    ++numberOfDonors;
    indexPut(key.hash, newIndex);
    return static_cast<int>(newIndex);
}

} // namespace

int findDonor(const char* pName) {
    if (pName == nullptr || pName[0] == '\0') return -1;
    return indexFind(NameKey(pName));
}

int findOrCreateDonor(const char* pName, long lineNumber, long position) {
    if (pName == nullptr || pName[0] == '\0') {
        messagesSay(MessageTypeBug, lineNumber, position, "Donor name must not be blank in findOrCreateDonor");
        return -1;
    }
    return findOrCreate(NameKey(pName), pName, lineNumber, position);
}

// The journal of one reading (donorTableJournalBegin).  A name met before
// the reading is kept whole the first time the reading changes it: its
// total, its kind and its months, the months of every kept name in two
// flat arrays.  Names are only ever added and months only ever added to a
// name while a reading goes on, so putting them back needs no memory: a
// kept name's months fit where they are now.
struct TableJournal {
    struct Kept {
        unsigned index;
        long total;
        FundingSource_t source;
        size_t firstMonth; // in months and amounts
        unsigned monthCount;
    };

    bool open = false;
    unsigned donorsBefore = 0;
    size_t linksBefore = 0;
    unsigned long magnitudeBefore = 0;
    struct LargeCredit {
        unsigned donor;
        uint16_t month;
        long value;
    };
    std::vector<LargeCredit> largeCredits; // to largeByDonor, in the order made
    std::vector<unsigned char> isKept; // by record in use at the start
    std::vector<Kept> kept;
    std::vector<uint16_t> months;
    std::vector<long> amounts;

    // Keeps record index as it stands, unless it is new or kept already;
    // false when memory runs out.
    bool keep(unsigned index) {
        if (index >= isKept.size() || isKept[index] != 0) return true;
        if (allocationRefused()) return false;
        const DonorData_t& donor = allDonors[static_cast<int>(index)];
        const YearTotals& totals = donor.yearTotals;
        settle();
        size_t monthsBefore = months.size(), keptBefore = kept.size();
        try {
            kept.push_back({index, donor.totalDonations, donor.source, monthsBefore, totals.count});
            months.insert(months.end(), totals.monthIndexes(), totals.monthIndexes() + totals.count);
            amounts.insert(amounts.end(), totals.amounts(), totals.amounts() + totals.count);
        } catch (const std::bad_alloc&) {
            kept.resize(keptBefore);
            months.resize(monthsBefore);
            amounts.resize(monthsBefore);
            return false;
        }
        isKept[index] = 1;
        return true;
    }

    // Puts a kept name back as it was kept.
    void putBack(const Kept& name) {
        DonorData_t& donor = allDonors[static_cast<int>(name.index)];
        donor.totalDonations = name.total;
        donor.source = name.source;
        YearTotals& totals = donor.yearTotals;
        if (totals.pHeap != nullptr && name.monthCount <= YearTotals::inlineMonths) {
            monthBlocks.give(totals.pHeap, totals.capacity * monthBytes);
            totals.pHeap = nullptr;
            totals.capacity = 0;
            std::memset(totals.inlineIndexes, 0, sizeof totals.inlineIndexes);
            std::memset(totals.inlineAmounts, 0, sizeof totals.inlineAmounts);
        }
        std::copy_n(months.begin() + static_cast<std::ptrdiff_t>(name.firstMonth), name.monthCount,
                    totals.monthIndexes());
        std::copy_n(amounts.begin() + static_cast<std::ptrdiff_t>(name.firstMonth), name.monthCount,
                    totals.amounts());
        if (totals.pHeap == nullptr) {
            // The months the reading added to the record are zero again.
            std::fill(totals.inlineIndexes + name.monthCount, totals.inlineIndexes + YearTotals::inlineMonths, 0);
            std::fill(totals.inlineAmounts + name.monthCount, totals.inlineAmounts + YearTotals::inlineMonths, 0);
        }
        totals.count = static_cast<uint16_t>(name.monthCount);
        totals.firstMonth = name.monthCount != 0 ? totals.monthIndexes()[0] : 0;
        totals.lastMonth = name.monthCount != 0 ? totals.monthIndexes()[name.monthCount - 1] : 0;
    }
};

namespace {

TableJournal journal;
std::vector<NameLinkLine> links;

} // namespace

bool donorTableJournalBegin() {
    if (journal.open || allocationRefused()) return false;
    try {
        journal.isKept.assign(donorTableRecordsInUse(), 0);
    } catch (const std::bad_alloc&) {
        journal = TableJournal();
        return false;
    }
    journal.donorsBefore = numberOfDonors;
    journal.linksBefore = links.size();
    journal.magnitudeBefore = magnitudeTaken;
    journal.open = true;
    return true;
}

void donorTableJournalEnd() { journal = TableJournal(); }

bool donorTableJournalOpen() { return journal.open; }

void donorTableJournalUndo() {
    if (!journal.open) return;
    settle();
    for (unsigned i = std::min(journal.donorsBefore, allDonors.records()); i < donorTableRecordsInUse(); ++i)
        emptyRecord(allDonors[static_cast<int>(i)]);
    for (const TableJournal::Kept& name : journal.kept) journal.putBack(name);
    indexForgetFrom(journal.donorsBefore);
    numberOfDonors = journal.donorsBefore;
    links.resize(std::min(links.size(), journal.linksBefore));
    magnitudeTaken = journal.magnitudeBefore;
    for (auto credit = journal.largeCredits.rbegin(); credit != journal.largeCredits.rend(); ++credit)
        if (credit->donor < journal.donorsBefore) largeMonth(credit->donor, credit->month)->sum -= credit->value;
    if (largeByDonor.size() > journal.donorsBefore) largeByDonor.resize(journal.donorsBefore);
    std::memset(aheadHashes, 0, sizeof aheadHashes);
    aheadNext = 0;
    journal = TableJournal();
}

bool setFundingSource(int index, long lineNumber, long position, FundingSource_t newSource) {
    if (index < 0 || static_cast<unsigned>(index) >= donorTableRecordsInUse()) return false;
    DonorData_t& donor = allDonors[index];
    if (donor.source == newSource) return true;
    if (donor.source != SourceDonor) {
        messagesSay(MessageTypeError, lineNumber, position,
                    "Changing the source of funding for a name is not allowed on line %ld", lineNumber);
        return false;
    }
    if (__builtin_expect(journal.open, 0) && !journal.keep(static_cast<unsigned>(index))) {
        messagesSay(MessageTypeError, lineNumber, position, "No room to keep the kind of donor %s", donor.donorName);
        return false;
    }
    donor.source = newSource;
    return true;
}

namespace {

// processFundingAmount for the record index that the lookup of pDonor gave.
void credit(int index, const char* pDonor, time_t date, long value, long lineNumber, long position);

} // namespace

void processFundingAmount(const char* pDonor, time_t date, long value, long lineNumber, long position) {
    // The month's cache entry is fetched while the name is looked up.
    __builtin_prefetch(&monthCacheEntry(date));
    credit(findOrCreateDonor(pDonor, lineNumber, position), pDonor, date, value, lineNumber, position);
}

void processFundingAmount(const char* pDonor, size_t length, size_t readable, time_t date, long value, long lineNumber,
                          long position) {
    __builtin_prefetch(&monthCacheEntry(date));
    int index = length == 0 ? findOrCreateDonor(pDonor, lineNumber, position)
                            : findOrCreate(NameKey(pDonor, length, readable), pDonor, lineNumber, position);
    credit(index, pDonor, date, value, lineNumber, position);
}

namespace {

// Adds a single large amount of a name to its month, in the journal too
// when one is open; false, nothing changed, when memory runs out.
bool addLargeAmount(unsigned donor, int month, long value) {
    try {
        if (journal.open) journal.largeCredits.reserve(journal.largeCredits.size() + 1);
        if (largeByDonor.size() <= donor) largeByDonor.resize(donor + 1);
        std::vector<LargeMonth>& months = largeByDonor[donor];
        auto at = std::lower_bound(months.begin(), months.end(), month,
                                   [](const LargeMonth& entry, int m) { return entry.month < m; });
        if (at == months.end() || at->month != month) at = months.insert(at, {static_cast<uint16_t>(month), 0});
        at->sum += value;
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (journal.open) journal.largeCredits.push_back({donor, static_cast<uint16_t>(month), value});
    return true;
}

// Takes back the last addLargeAmount, which succeeded.
void dropLargeAmount(unsigned donor, int month, long value) {
    largeMonth(donor, month)->sum -= value;
    if (journal.open) journal.largeCredits.pop_back();
}

void credit(int index, const char* pDonor, time_t date, long value, long lineNumber, long position) {
    long monthIndex = 0;
    bool dated = localMonth(date, monthIndex);
    if (index < 0) {
        // An empty name has been reported by the lookup; only a refused
        // record is worth the second error.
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
    if (__builtin_expect(journal.open, 0) && !journal.keep(static_cast<unsigned>(index))) {
        messagesSay(MessageTypeError, lineNumber, position, "No room to keep the amount for donor %s", pDonor);
        return;
    }
    DonorData_t& donor = allDonors[index];
    bool inTable = dated && monthIndex >= 0 && monthIndex < monthsInTable;
    bool large = inTable && magnitude >= static_cast<unsigned long>(donorTableLargeAmount);
    if (large && !addLargeAmount(static_cast<unsigned>(index), static_cast<int>(monthIndex), value)) {
        messagesSay(MessageTypeError, lineNumber, position, "No room to keep the amount for donor %s", pDonor);
        return;
    }
    if (inTable && !donor.yearTotals.credit(static_cast<int>(monthIndex), value)) {
        if (large) dropLargeAmount(static_cast<unsigned>(index), static_cast<int>(monthIndex), value);
        messagesSay(MessageTypeError, lineNumber, position, "No room to keep the amount for donor %s", pDonor);
        return;
    }
    magnitudeTaken += magnitude;
    donor.totalDonations += value;
    if (!dated) {
        messagesSay(MessageTypeError, lineNumber, position, "Invalid date for donor %s", pDonor);
        return;
    }
    if (!inTable) {
        long year = (monthIndex >= 0 ? monthIndex : monthIndex - (monthsInYear - 1)) / monthsInYear; // floor
        messagesSay(MessageTypeError, lineNumber, position, "Invalid year %ld for donor %s", year + 1900, pDonor);
    }
}

} // namespace

bool donorTableAddLink(const char* pName, const char* pOther, NameLink_t link, long lineNumber, long position) {
    if (!allocationRefused()) {
        try {
            links.push_back({std::string(pName, strnlen(pName, nameLimit)), std::string(pOther, strnlen(pOther, nameLimit)),
                             link, lineNumber, position, messagesInputFileName(), messagesInputSheet(),
                             messagesInputFileID()});
            return true;
        } catch (const std::bad_alloc&) {
        }
    }
    messagesSay(MessageTypeError, lineNumber, position, "No room to keep the link of %s to %s", pName, pOther);
    return false;
}

const std::vector<NameLinkLine>& donorTableLinks() { return links; }

bool donorTableMoveAmounts(int from, int to) {
    unsigned inUse = donorTableRecordsInUse();
    if (from < 0 || to < 0 || from == to || static_cast<unsigned>(from) >= inUse || static_cast<unsigned>(to) >= inUse)
        return false;
    DonorData_t& source = allDonors[from];
    DonorData_t& target = allDonors[to];
    if (__builtin_expect(journal.open, 0) &&
        (!journal.keep(static_cast<unsigned>(from)) || !journal.keep(static_cast<unsigned>(to)))) {
        messagesSay(MessageTypeError, 0, -1, "No room to join %s to %s", source.donorName, target.donorName);
        return false;
    }
    // The single large amounts go with the months: the months of both, in
    // rising order, a month of both summed.
    std::vector<LargeMonth> large;
    bool moveLarge = static_cast<unsigned>(from) < largeByDonor.size() && !largeByDonor[from].empty();
    try {
        if (moveLarge) {
            if (largeByDonor.size() <= static_cast<unsigned>(to)) largeByDonor.resize(static_cast<unsigned>(to) + 1);
            const std::vector<LargeMonth>& a = largeByDonor[from];
            const std::vector<LargeMonth>& b = largeByDonor[to];
            large.reserve(a.size() + b.size());
            size_t i = 0, j = 0;
            while (i < a.size() || j < b.size()) {
                if (j == b.size() || (i < a.size() && a[i].month < b[j].month))
                    large.push_back(a[i++]);
                else if (i == a.size() || b[j].month < a[i].month)
                    large.push_back(b[j++]);
                else
                    large.push_back({a[i].month, a[i++].sum + b[j++].sum});
            }
        }
    } catch (const std::bad_alloc&) {
        messagesSay(MessageTypeError, 0, -1, "No room to join %s to %s", source.donorName, target.donorName);
        return false;
    }
    if (!source.yearTotals.moveInto(target.yearTotals)) {
        messagesSay(MessageTypeError, 0, -1, "No room to join %s to %s", source.donorName, target.donorName);
        return false;
    }
    if (moveLarge) {
        largeByDonor[to].swap(large);
        std::vector<LargeMonth>().swap(largeByDonor[from]);
    }
    target.totalDonations += source.totalDonations;
    source.totalDonations = 0;
    return true;
}

void checkDonorTable(const char* pCaller) {
    bool calledReported = false;
    for (unsigned i = 0; i < donorTableRecordsInUse(); ++i) {
        if (allDonors[static_cast<int>(i)].donorName[0] != '\0') continue;
        if (!calledReported) {
            messagesSay(MessageTypeBug, 0, -1, "    Called from %s", pCaller ? pCaller : "");
            calledReported = true;
        }
        messagesSay(MessageTypeBug, 0, -1, "    entry %u in the donor table has an empty donor name", i);
    }
}

void donorTableAddLargeAmounts(int yearIndex, std::vector<long>& sums) {
    for (size_t donor = 0; donor < sums.size() && donor < largeByDonor.size(); ++donor)
        for (const LargeMonth& entry : largeByDonor[donor])
            if (taxYearOf(entry.month) == yearIndex) sums[donor] += entry.sum;
}

void donorTableForgetWith(void (*pForget)()) { pForgetWithTable = pForget; }

void donorTableReset() {
    journal = TableJournal();
    std::vector<std::vector<LargeMonth>>().swap(largeByDonor);
    std::vector<NameLinkLine>().swap(links);
    if (pForgetWithTable != nullptr) pForgetWithTable();
    allDonors.reset();
    monthBlocks.reset();
    numberOfDonors = 0;
    magnitudeTaken = 0;
    donorTableAllocationsLeft = -1;
    NameIndex().swap(nameIndex);
    indexEntries = 0;
    std::memset(monthCache, 0, sizeof monthCache);
    std::memset(aheadHashes, 0, sizeof aheadHashes);
    aheadNext = 0;
}
