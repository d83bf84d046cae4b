// The donor table's speed plumbing and test seam, for the reading classes
// and the tests: names announced ahead of their lookup, a name handed over
// without being measured, and allocations that fail on purpose.
#ifndef QUINDLE_CORE_DONORTABLE_INTERNAL_H
#define QUINDLE_CORE_DONORTABLE_INTERNAL_H

#include <cstddef>
#include <ctime>

// A name (length characters at pName, where readable bytes can be read)
// that a lookup will ask for a few names from now: the memory that the
// lookup reads is fetched meanwhile.  Only a hint: nothing in the table
// changes.
void donorTableAhead(const char* pName, size_t length, size_t readable);
// Whether donorTableAhead does anything: not while the table is small enough
// to stay in the processor's caches.
bool donorTableAheadWanted();

// processFundingAmount for a name of length characters at pDonor (NUL there)
// of which readable bytes can be read, whatever they hold past the name: the
// table reads it in whole words without measuring or copying it first.
void processFundingAmount(const char* pDonor, size_t length, size_t readable, time_t date, long value, long lineNumber,
                          long position);

// Allocations that the donor table may still make before it takes each
// further one for a failure, as if memory had run out; -1, the default and
// the value after a reset, never fails one.  For tests of the rare paths.
extern long donorTableAllocationsLeft;

#endif
