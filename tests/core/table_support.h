// Helpers of the analysis and worksheet tests: names bound to a kind and
// amounts credited in the middle of a year, as the reader would, and
// looking for lines in the report.
#ifndef QUINDLE_TESTS_TABLE_SUPPORT_H
#define QUINDLE_TESTS_TABLE_SUPPORT_H

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "analysis.h"

// Calendar time of noon local time on 15 June of the year.
inline time_t midYear(int year) {
    struct tm when;
    std::memset(&when, 0, sizeof when);
    when.tm_year = year - 1900;
    when.tm_mon = 5;
    when.tm_mday = 15;
    when.tm_hour = 12;
    when.tm_isdst = -1;
    return std::mktime(&when);
}

inline void bind(const char* name, FundingSource_t kind) {
    int index = findOrCreateDonor(name, 1, -1);
    ASSERT_GE(index, 0);
    ASSERT_TRUE(setFundingSource(index, 1, -1, kind));
}

inline void give(const char* name, int year, long cents) { processFundingAmount(name, midYear(year), cents, 1, -1); }

// Whether text holds line as a whole line (line given without its "\n").
inline bool hasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// The text from the first occurrence of begin up to, not including, end
// (or the end of the text).
inline std::string between(const std::string& text, const std::string& begin, const std::string& end) {
    size_t from = text.find(begin);
    if (from == std::string::npos) return "";
    size_t to = text.find(end, from + begin.size());
    return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

#endif
