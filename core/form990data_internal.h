// Names shared by the two halves of the form990data module (the donor table
// in form990data.cpp, the analysis and report in form990report.cpp) and by
// nothing else.
#ifndef QUINDLE_CORE_FORM990DATA_INTERNAL_H
#define QUINDLE_CORE_FORM990DATA_INTERNAL_H

#include "form990data.h"

extern unsigned numberOfDonors;

char* sourceToString(FundingSource_t source);
void checkDonorTable(const char* pCaller);

// Empties the donor table (records, count, lookup state).
void donorTableReset();

#endif
