// Helpers of the reader and donor table tests: the messages that reached the
// host hooks as (kind, text) pairs, one per piece, for comparing with a table
// of expected messages; and the calendar time that the date conversion gives
// for a day.
#ifndef QUINDLE_TESTS_READER_SUPPORT_H
#define QUINDLE_TESTS_READER_SUPPORT_H

#include <cstring>
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "classifier.h"
#include "messages.h"
#include "test_hooks.h"

struct Seen {
    MessageType_t kind;
    std::string text;
    bool operator==(const Seen& other) const { return kind == other.kind && text == other.text; }
};

inline std::ostream& operator<<(std::ostream& out, const Seen& seen) {
    return out << "{" << messagesPrefix(seen.kind) << " \"" << seen.text << "\"}";
}

inline std::vector<Seen> seenMessages() {
    std::vector<Seen> seen;
    for (const PanelPiece& piece : testHooks.pieces) seen.push_back({piece.kind, piece.text});
    return seen;
}

constexpr MessageType_t kComment = MessageTypeComment;
constexpr MessageType_t kInfo = MessageTypeInfo;
constexpr MessageType_t kWarning = MessageTypeWarning;
constexpr MessageType_t kError = MessageTypeError;
constexpr MessageType_t kBug = MessageTypeBug;

// Reads the lines as one tab-separated list, numbered from 1.
inline void readLines(const std::vector<std::string>& lines) {
    long number = 0;
    for (const std::string& line : lines) processLine(line.c_str(), ++number, -1);
}

// Calendar time of 00:00:01 local time on the day (month 1 to 12).
inline time_t localDate(int year, int month, int day) {
    struct tm when;
    std::memset(&when, 0, sizeof when);
    when.tm_sec = 1;
    when.tm_isdst = -1;
    when.tm_mday = day;
    when.tm_mon = month - 1;
    when.tm_year = year - 1900;
    return std::mktime(&when);
}

#endif
