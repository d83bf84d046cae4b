// Donation list reading: the line classifier and the batch reader.
//
// processLine understands one line of a tab-separated donation list (blank,
// comment, column header, keyword binding, funding amount, or one of the
// malformed shapes), reports what is wrong through the message channel,
// feeds the donor table, and says how it understood the line.
// readDonationList runs every line of an open file through it and closes
// with a summary.
#ifndef QUINDLE_CORE_READLINE_H
#define QUINDLE_CORE_READLINE_H

#include <cstdio>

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
};

LineProcessingType_t processLine(const char* pLine, long lineNumber, long position);
bool isblankstring(const char* pString);
bool endOfFieldOrLine(const char* pString, char special);

void readDonationList(FILE* pFile);

#endif
