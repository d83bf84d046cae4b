// Names shared by the two halves of the form990data module (the donor table
// in form990data.cpp, the analysis and report in form990report.cpp) and by
// nothing else.
#ifndef QUINDLE_CORE_FORM990DATA_INTERNAL_H
#define QUINDLE_CORE_FORM990DATA_INTERNAL_H

#include "form990data.h"

char* sourceToString(FundingSource_t source);

// Records counted in use that exist: numberOfDonors, unless records were
// counted that the table never made.
unsigned donorTableRecordsInUse();
// Records in use up to the first that has lost its name, where every walk
// over the names stops.
unsigned donorTableNamesInUse();
void checkDonorTable(const char* pCaller);

// Empties the donor table (records, count, lookup state, fiscal start).
void donorTableReset();

// Allocations that the donor table may still make before it takes each
// further one for a failure, as if memory had run out; -1, the default and
// the value after a reset, never fails one.  For tests of the rare paths.
extern long donorTableAllocationsLeft;

#endif
