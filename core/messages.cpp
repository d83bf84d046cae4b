// The message channel and the conversions (messages.h).
//
// A message goes to the console while no window exists, to the report file
// while one is set, and piece by piece to the host (host_hooks.h); the row
// of the problems panel that takes its first piece is logged with the
// message's file ID, line and position, for the jump back to the line.
// Every write to the console and the report file is checked: a stream that
// failed is written no more, and messagesCheckOutput reports it once.
//
// Dates are read by their shape (month/day/year, day-month-year with the
// month's name, year-month-day) and the day turned into calendar time
// through a table of the days already converted.  Percentages are truncated
// tenths, their products formed in 128 bits.
#include "messages.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "host_hooks.h"

Verbosity_t messagesVerbosity = VerbosityForm;
int messagesInfoCount = 0;
int messagesWarningCount = 0;
int messagesErrorCount = 0;
int messagesBugCount = 0;
int messagesArgumentCount = 0;
char messagesBuffer[messagesBufferSize];

namespace {

struct MessageKind {
    const char* prefix;
    int* pCounter; // null: not counted
};

const MessageKind messageKinds[] = {
    {"!", nullptr},                                      // MessageTypeComment
    {"! Argument-Issue:", &messagesArgumentCount},       // MessageTypeArgumentRead
    {"! INFO:", &messagesInfoCount},                     // MessageTypeInfo
    {"% WARNING:", &messagesWarningCount},               // MessageTypeWarning
    {"? ERROR:", &messagesErrorCount},                   // MessageTypeError
    {"? ERROR in calculations:", &messagesErrorCount},   // MessageTypeCalculation
    {"? BUG:", &messagesBugCount},                       // MessageTypeBug
};
constexpr unsigned messageKindCount = sizeof(messageKinds) / sizeof(messageKinds[0]);

const char* const verbosityLines[VerbosityCount] = {
    "    Information needed for Form 990",                           // VerbosityForm
    "    Messages useful for explaining the results",                // VerbosityExplaination
    "    Messages useful for checking the inputs",                   // VerbosityAllData
    "    Messages helpful for testing if the code works correctly",  // VerbosityTesting
    "    Messages helpful for debugging the code",                   // VerbosityDebugging
};

constexpr size_t inputFileNameSize = 256;
constexpr size_t errorLogSize = 512;

struct ErrorLogEntry {
    int lineOfPane;
    int fileID;
    int lineOfFile;
    int positionOfFile;
};

char inputFileName[inputFileNameSize];
char inputSheet[inputFileNameSize]; // "" for a list that is no spreadsheet
int inputFileID = -1;
MessageType_t latestMessageType = MessageTypeComment;
long latestLineNumber = -1;
long latestPosition = 0;
bool lineNumberEmitted = false;
ErrorLogEntry errorLog[errorLogSize];
size_t nextErrorLogEntry = 0;
FILE* pMessagesReportFile = nullptr;

// A stream the channel writes to, and the first failure of a write to it.
struct Output {
    int error = 0;         // errno of the first failed write, flush or close
    bool reported = false; // that failure has been reported
};
Output console;                        // standard output
Output reportFile;                     // pMessagesReportFile, unless it is stdout
char reportFileName[4096];             // its name in the message about a failure
constexpr int unknownWriteError = EIO; // a stream in error whose cause was not seen

Output& outputOf(FILE* pFile) { return pFile == stdout ? console : reportFile; }

// Writes fmt to pFile unless the stream has failed; a failure is kept.
void vput(FILE* pFile, const char* fmt, va_list args) __attribute__((format(printf, 2, 0)));
void vput(FILE* pFile, const char* fmt, va_list args) {
    Output& out = outputOf(pFile);
    if (out.error != 0) return;
    errno = 0;
    if (std::vfprintf(pFile, fmt, args) < 0) out.error = errno != 0 ? errno : unknownWriteError;
}

void put(FILE* pFile, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void put(FILE* pFile, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    vput(pFile, fmt, args);
    va_end(args);
}

void flush(FILE* pFile) {
    Output& out = outputOf(pFile);
    if (out.error != 0) return;
    errno = 0;
    if (std::fflush(pFile) != 0 || std::ferror(pFile)) out.error = errno != 0 ? errno : unknownWriteError;
}

bool toConsole() { return console.error == 0 && !messagePanelExists(); }

void forgetConvertedDates(); // the date cache further down
bool toReportFile() { return pMessagesReportFile != nullptr && pMessagesReportFile != stdout && reportFile.error == 0; }

// Values that do not fit the log's int fields are treated as absent.
int logValue(long value) { return (value < INT_MIN || value > INT_MAX) ? -1 : static_cast<int>(value); }

void messagesLogError(int lineOfPane, int fileID, int lineOfFile, int positionOfFile) {
    if (fileID < 0 || lineOfPane < 0 || lineOfFile < 0 || positionOfFile < 0) return;
    errorLog[nextErrorLogEntry] = {lineOfPane, fileID, lineOfFile, positionOfFile};
    // The last entry is overwritten by every later message and never looked
    // up, so only the first 511 logged messages can be found.
    if (nextErrorLogEntry <= errorLogSize - 2) ++nextErrorLogEntry;
}

// The place of a message about line lineNumber of the input, and a space.
void putPlace(FILE* pFile, long lineNumber) {
    if (inputSheet[0] != '\0')
        put(pFile, "%s, sheet %s, row %ld ", inputFileName, inputSheet, lineNumber);
    else
        put(pFile, "%s:%ld ", inputFileName, lineNumber);
}

void messagesStartMessage(MessageType_t messageType, long lineNumber, long position) {
    latestMessageType = messageType;
    latestLineNumber = lineNumber;
    latestPosition = position;
    lineNumberEmitted = false;
    if (messageType < messageKindCount && messageKinds[messageType].pCounter) ++*messageKinds[messageType].pCounter;
    const char* prefix = messagesPrefix(messageType);
    if (toConsole()) {
        if (lineNumber != 0) putPlace(stdout, lineNumber);
        put(stdout, "%s ", prefix);
    }
    if (toReportFile()) {
        if (lineNumber != 0)
            putPlace(pMessagesReportFile, lineNumber);
        else
            put(pMessagesReportFile, "%s ", prefix);
    }
}

// Hands a piece to the host and logs the message's first piece.
void handOver(const char* pText) {
    int row = addMessageToPanel(latestMessageType, lineNumberEmitted ? 0 : latestLineNumber, pText, latestPosition);
    if (!lineNumberEmitted)
        messagesLogError(row, inputFileID, logValue(latestLineNumber), logValue(latestPosition));
    lineNumberEmitted = true;
}

} // namespace

namespace {

char* formatInto(const char* fmt, va_list args) __attribute__((format(printf, 1, 0)));
char* formatInto(const char* fmt, va_list args) {
    if (std::vsnprintf(messagesBuffer, sizeof messagesBuffer, fmt, args) < 0) messagesBuffer[0] = '\0';
    return messagesBuffer;
}

} // namespace

char* messagesFormat(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    formatInto(fmt, args);
    va_end(args);
    return messagesBuffer;
}

void messagesSay(MessageType_t kind, long lineNumber, long position, const char* fmt, ...) {
    messagesStartMessage(kind, lineNumber, position);
    va_list args;
    va_start(args, fmt);
    messagesContinuationText(formatInto(fmt, args));
    va_end(args);
    messagesEOL();
}

void messagesSayLine(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    messagesContinuationLine(formatInto(fmt, args));
    va_end(args);
    messagesEOL();
}

void messagesSayText(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    messagesContinuationText(formatInto(fmt, args));
    va_end(args);
    messagesEOL();
}

void messagesSetInputFileName(const char* pName, int fileID) {
    inputSheet[0] = '\0';
    if (pName == nullptr) {
        inputFileName[0] = '\0';
        inputFileID = -1;
        return;
    }
    std::snprintf(inputFileName, sizeof inputFileName, "%s", pName);
    inputFileID = fileID;
}

const char* messagesInputFileName() { return inputFileName; }

int messagesInputFileID() { return inputFileID; }

void messagesSetInputSheet(const char* pSheet) {
    std::snprintf(inputSheet, sizeof inputSheet, "%s", pSheet ? pSheet : "");
}

const char* messagesInputSheet() { return inputSheet; }

bool messagesIsStandardOutput(const char* path) {
    struct stat named, out;
    return stat(path, &named) == 0 && fstat(STDOUT_FILENO, &out) == 0 && named.st_dev == out.st_dev &&
           named.st_ino == out.st_ino;
}

void messagesSetOutputFile(FILE* pFile, const char* pName) {
    pMessagesReportFile = pFile;
    reportFile = Output();
    std::snprintf(reportFileName, sizeof reportFileName, "%s", pName ? pName : "");
}

bool messagesSetVerbosity(Verbosity_t newVerbosity) {
    if (static_cast<unsigned>(newVerbosity) >= static_cast<unsigned>(VerbosityCount)) return false;
    messagesVerbosity = newVerbosity;
    return true;
}

void messagesReportVerbosity() {
    messagesSay(MessageTypeComment, 0, -1, "Messaging enabled:");
    for (int level = VerbosityDebugging; level >= VerbosityForm; --level)
        if (messagesVerbosity >= level) messagesSayLine("%s", verbosityLines[level]);
    messagesEOL();
}

int messagesAsciiCompare(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        int difference =
            static_cast<unsigned char>(messagesAsciiLower(a[i])) - static_cast<unsigned char>(messagesAsciiLower(b[i]));
        if (difference != 0 || a[i] == '\0') return difference;
    }
    return 0;
}

const char* messagesPrefix(MessageType_t msgType) {
    return msgType < messageKindCount ? messageKinds[msgType].prefix : "";
}

void messagesStartComment() { messagesStartMessage(MessageTypeComment, 0, -1); }
void messagesStartInfo(long lineNumber, long position) { messagesStartMessage(MessageTypeInfo, lineNumber, position); }
void messagesStartWarning(long lineNumber, long position) {
    messagesStartMessage(MessageTypeWarning, lineNumber, position);
}
void messagesStartError(long lineNumber, long position) { messagesStartMessage(MessageTypeError, lineNumber, position); }
void messagesStartBug(long lineNumber, long position) { messagesStartMessage(MessageTypeBug, lineNumber, position); }
void messagesStartCalculationError() { messagesStartMessage(MessageTypeCalculation, 0, -1); }
void messagesStartArgumentsError() { messagesStartMessage(MessageTypeArgumentRead, 0, -1); }

void messagesContinuationText(const char* pText) {
    if (pText == nullptr) return;
    if (toConsole()) put(stdout, "%s", pText);
    if (toReportFile()) put(pMessagesReportFile, "%s", pText);
    handOver(pText);
}

void messagesContinuationLine(const char* pText) {
    if (pText == nullptr) return;
    const char* prefix = messagesPrefix(latestMessageType);
    if (toConsole()) put(stdout, "%s %s", prefix, pText);
    if (toReportFile()) put(pMessagesReportFile, "%s %s", prefix, pText);
    handOver(pText);
}

void messagesEOL() {
    if (toReportFile()) put(pMessagesReportFile, "\n");
    if (toConsole()) put(stdout, "\n");
}

void messagesSendToReport(const char* pText) {
    if (pText == nullptr) return;
    if (addMessageToReport(pText)) {
        if (toReportFile()) put(pMessagesReportFile, "%s", pText);
    } else if (pMessagesReportFile != nullptr) {
        put(pMessagesReportFile, "%s", pText);
    } else {
        put(stdout, "%s", pText);
    }
}

void messagesToConsole(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    vput(stdout, fmt, args);
    va_end(args);
}

namespace {

// Reports the failure of out once: an error of the channel, which reaches
// whatever still works, and the same line on standard error.
void reportFailure(Output& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void reportFailure(Output& out, const char* fmt, ...) {
    if (out.error == 0 || out.reported) return;
    out.reported = true;
    char text[messagesBufferSize];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    messagesSay(MessageTypeError, 0, -1, "%s", text);
    std::fprintf(stderr, "%s %s\n", messagesPrefix(MessageTypeError), text);
    std::fflush(stderr);
}

void reportFileFailure() {
    reportFailure(reportFile, "Writing the report file %s failed: %s", reportFileName, std::strerror(reportFile.error));
}

} // namespace

bool messagesCheckOutput() {
    // The report file first: the message about it goes to the console,
    // which is flushed after it.
    if (pMessagesReportFile != nullptr && pMessagesReportFile != stdout) flush(pMessagesReportFile);
    reportFileFailure();
    flush(stdout);
    if (!messagePanelExists())
        reportFailure(console, "Writing standard output failed: %s", std::strerror(console.error));
    return console.error == 0 && reportFile.error == 0;
}

void messagesCloseOutputFile() {
    messagesCheckOutput();
    FILE* pFile = pMessagesReportFile;
    pMessagesReportFile = nullptr;
    if (pFile != nullptr && pFile != stdout) {
        errno = 0;
        if (std::fclose(pFile) != 0 && reportFile.error == 0) reportFile.error = errno != 0 ? errno : unknownWriteError;
        reportFileFailure();
    }
    messagesSetOutputFile(nullptr);
}

bool messagesLookupError(long lineOfPane, int& fileID, long& fileLineNumber, long& position) {
    for (size_t i = 0; i < nextErrorLogEntry; ++i) {
        if (errorLog[i].lineOfPane != lineOfPane) continue;
        fileID = errorLog[i].fileID;
        fileLineNumber = errorLog[i].lineOfFile;
        position = errorLog[i].positionOfFile;
        return true;
    }
    fileID = -1;
    fileLineNumber = -1;
    position = -1;
    return false;
}

MessagesCheckpoint messagesCheckpoint() {
    return {messagesInfoCount,     messagesWarningCount, messagesErrorCount, messagesBugCount,
            messagesArgumentCount, nextErrorLogEntry};
}

void messagesRestore(const MessagesCheckpoint& checkpoint) {
    messagesInfoCount = checkpoint.infos;
    messagesWarningCount = checkpoint.warnings;
    messagesErrorCount = checkpoint.errors;
    messagesBugCount = checkpoint.bugs;
    messagesArgumentCount = checkpoint.arguments;
    if (checkpoint.logged >= nextErrorLogEntry) return;
    // As messagesReset leaves them: the entries after the log's end are zero.
    std::memset(errorLog + checkpoint.logged, 0, (errorLogSize - checkpoint.logged) * sizeof errorLog[0]);
    nextErrorLogEntry = checkpoint.logged;
}

void messagesReset() {
    messagesVerbosity = VerbosityForm;
    messagesInfoCount = messagesWarningCount = messagesErrorCount = messagesBugCount = messagesArgumentCount = 0;
    messagesBuffer[0] = '\0';
    inputFileName[0] = '\0';
    inputSheet[0] = '\0';
    inputFileID = -1;
    latestMessageType = MessageTypeComment;
    latestLineNumber = -1;
    latestPosition = 0;
    lineNumberEmitted = false;
    std::memset(errorLog, 0, sizeof errorLog);
    forgetConvertedDates();
    nextErrorLogEntry = 0;
    messagesSetOutputFile(nullptr);
    console = Output();
}

// ---------------------------------------------------------------------------
// Dates

namespace {

constexpr size_t datePartSize = 16;

// One part of a date: the first 14 characters in order, every later one in
// the 15th place, so a long part keeps its first 14 characters and its last.
struct DatePart {
    char text[datePartSize] = {};
    size_t length = 0;
    void add(char c) {
        if (length < datePartSize - 2) {
            text[length++] = c;
        } else {
            text[datePartSize - 2] = c;
            length = datePartSize - 1;
        }
    }
};

bool isSpace(char c) { return messagesAsciiSpace(c); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal int the way the scanf conversion %d does: white space, an
// optional sign, at least one digit.  Values beyond what a date can use are
// held at +-999999999, which the calendar range check then refuses.
bool scanInt(const char*& p, int& value) {
    while (isSpace(*p)) ++p;
    const char* q = p;
    bool negative = false;
    if (*q == '+' || *q == '-') negative = (*q++ == '-');
    if (!isDigit(*q)) return false;
    long magnitude = 0;
    for (; isDigit(*q); ++q)
        if (magnitude < 1000000000L) magnitude = magnitude * 10 + (*q - '0');
    if (magnitude > 999999999L) magnitude = 999999999L;
    value = static_cast<int>(negative ? -magnitude : magnitude);
    p = q;
    return true;
}

// " %d/%d/%d"
bool scanMonthNumberShape(const char* p, int& month, int& day, int& year) {
    return scanInt(p, month) && *p++ == '/' && scanInt(p, day) && *p++ == '/' && scanInt(p, year);
}

// " %d %c%c%c %d"
bool scanMonthNameShape(const char* p, int& day, char monthName[3], int& year) {
    if (!scanInt(p, day)) return false;
    while (isSpace(*p)) ++p;
    for (int i = 0; i < 3; ++i) {
        if (*p == '\0') return false;
        monthName[i] = *p++;
    }
    return scanInt(p, year);
}

// Digits at p, at least fewest and at most most of them, as an int (an
// overlong run is held at 999999999); false when there are fewer or more.
bool scanDigits(const char*& p, size_t fewest, size_t most, int& value) {
    const char* q = p;
    long magnitude = 0;
    for (; isDigit(*q); ++q)
        if (magnitude < 1000000000L) magnitude = magnitude * 10 + (*q - '0');
    size_t count = static_cast<size_t>(q - p);
    if (count < fewest || count > most) return false;
    value = static_cast<int>(magnitude > 999999999L ? 999999999L : magnitude);
    p = q;
    return true;
}

// Year, month and day as spreadsheets and exports write them: a year of at
// least three digits, a month and a day of one or two ("2020-12-25",
// "2020-12-5"), after optional white space and before the end of the text or
// a time after a space or a "T" ("2020-12-25 10:30", "2020-12-25T10:30:00"),
// which is not read.  Two-digit years are left to the other shapes, where
// "25-12-20" is no date rather than 20 December 2025.
bool scanIsoShape(const char* p, int& year, int& month, int& day) {
    while (isSpace(*p)) ++p;
    if (!scanDigits(p, 3, SIZE_MAX, year) || *p++ != '-') return false;
    if (!scanDigits(p, 1, 2, month) || *p++ != '-') return false;
    if (!scanDigits(p, 1, 2, day)) return false;
    return *p == '\0' || *p == ' ' || *p == 'T';
}

const char* const monthNames[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                    "jul", "aug", "sep", "oct", "nov", "dec"};

// Days of month (0 to 11) in the calendar year: 29 February in leap years.
int daysInMonth(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return month == 1 && leap ? 29 : days[month];
}

// Day, month (0 to 11) and year as written, in any shape that the
// conversion reads; false for a text in none of them.
bool scanDateShapes(const char* pDate, int& year, int& month, int& day) {
    // A text without a separator is never normalised, nor written year
    // first ("12/25/2020"); the look for one is much cheaper than the walk.
    bool hyphen = std::strchr(pDate, '-') != nullptr;
    if (hyphen && scanIsoShape(pDate, year, month, day)) {
        month -= 1;
        return true;
    }
    char normalized[36];
    const char* pText = nullptr;
    if (std::strchr(pDate, ' ') != nullptr) pText = normalizeDate(normalized, pDate, ' ');
    if (pText == nullptr && hyphen) pText = normalizeDate(normalized, pDate, '-');
    if (pText == nullptr) pText = pDate;

    if (scanMonthNumberShape(pText, month, day, year)) {
        month -= 1;
        return true;
    }
    char monthName[3];
    if (!scanMonthNameShape(pText, day, monthName, year)) return false;
    for (int m = 0; m < 12; ++m) {
        if (messagesAsciiCompare(monthName, monthNames[m], 3) != 0) continue;
        month = m;
        return true;
    }
    return false;
}

// The calendar conversion covers 1 January 1970 to 31 December 3000 (UTC).
constexpr time_t lastConvertibleTime = 32535215999;

// mktime is slow (it consults the time zone on every call); a donation list
// repeats the same few thousand days, so the times are kept in a table
// indexed by the day itself: day number (year * 12 + month) * 31 + day - 1
// modulo 8192, so that the days of any 22 years in a row each have a place
// of their own and a list's dates never push each other out.  An entry
// packs the day number above the time + 1 (times end below 2^35); 0 is an
// empty entry.  Years from 4096 on are converted every time.
constexpr int cachedYears = 4096;
constexpr size_t dateCacheSize = 8192;
constexpr unsigned timeBits = 40;
uint64_t dateCache[dateCacheSize];

void forgetConvertedDates() { std::memset(dateCache, 0, sizeof dateCache); }

// Days from 1 January 1970 to the day (year since 1900, month 0 to 11) in
// the Gregorian calendar, counted in eras of 400 years from 1 March.
long daysFromEpoch(long year, int month, int day) {
    long y = year + 1900 - (month < 2 ? 1 : 0);
    long era = (y >= 0 ? y : y - 399) / 400;
    long yearOfEra = y - era * 400;
    long dayOfYear = (153 * ((month + 10) % 12) + 2) / 5 + day - 1; // from 1 March
    return era * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear - 719468;
}

// An instant whose local time is 00:00:01 on the day, found from the zone's
// offset without mktime (which reads the zone's file again on every call);
// 0 when the day does not start that way in the zone (a day or a midnight
// it skipped), or lies within two days of the ends of the convertible
// range.  Where the day has such an instant, mktime gives one of them: the
// same month, and the same answer to whether it is convertible.
time_t dayByOffset(int year, int month, int day) {
    constexpr time_t margin = 2 * 86400;
    time_t wall = daysFromEpoch(year, month, day) * 86400 + 1; // that local time read as UTC
    if (wall < margin || wall > lastConvertibleTime - margin) return 0;
    struct tm local;
    if (localtime_r(&wall, &local) == nullptr) return 0;
    time_t instant = wall - local.tm_gmtoff;
    if (instant < margin || instant > lastConvertibleTime - margin || localtime_r(&instant, &local) == nullptr)
        return 0;
    bool startsThere = local.tm_year == year && local.tm_mon == month && local.tm_mday == day && local.tm_hour == 0 &&
                       local.tm_min == 0 && local.tm_sec == 1;
    return startsThere ? instant : 0;
}

// Calendar time of 00:00:01 local time on a day that the calendar has; 0
// outside the convertible range.
time_t convertDay(int year, int month, int day) {
    if (time_t instant = dayByOffset(year, month, day)) return instant;
    struct tm when;
    std::memset(&when, 0, sizeof when);
    when.tm_sec = 1;
    when.tm_isdst = -1;
    when.tm_mday = day;
    when.tm_mon = month;
    when.tm_year = year;
    time_t result = std::mktime(&when);
    return result < 0 || result > lastConvertibleTime ? 0 : result;
}

// Calendar time of 00:00:01 local time on the day (year since 1900, from 0;
// month 0 to 11); 0 for a day that no calendar has (a month or day beyond
// its range, which mktime would carry over) and outside the convertible
// range.
time_t localDateTime(int year, int month, int day) {
    bool cached = year < cachedYears && month >= 0 && month <= 11 && day >= 1 && day <= 31;
    uint64_t dayNumber =
        cached ? (static_cast<uint64_t>(year) * 12 + static_cast<uint64_t>(month)) * 31 + static_cast<uint64_t>(day) - 1
               : 0;
    uint64_t& entry = dateCache[dayNumber % dateCacheSize];
    if (cached && entry != 0 && entry >> timeBits == dayNumber)
        return static_cast<time_t>(entry & ((uint64_t{1} << timeBits) - 1)) - 1;
    if (month < 0 || month > 11 || day < 1 || day > daysInMonth(year + 1900, month)) return 0;
    time_t result = convertDay(year, month, day);
    if (cached) entry = dayNumber << timeBits | static_cast<uint64_t>(result + 1);
    return result;
}

} // namespace

char* normalizeDate(char* pNewDate, const char* pString, char seperator) {
    DatePart parts[3];
    int separators = 0;
    for (const char* p = pString; *p; ++p) {
        if (*p == seperator)
            ++separators;
        else if (separators < 3)
            parts[separators].add(*p);
    }
    if (separators != 2) return nullptr;
    // The month keeps its first three characters: December becomes Dec.
    std::snprintf(pNewDate, 36, "%s %.3s %s", parts[0].text, parts[1].text, parts[2].text);
    return pNewDate;
}

time_t convertDateToUnixTime(const char* pDate, long lineNumber, long position) {
    int day = 0, month = 0, year = 0;
    if (!scanDateShapes(pDate, year, month, day)) return 0;
    return convertDayToUnixTime(year, month + 1, day, lineNumber, position);
}

time_t convertDayToUnixTime(int year, int month, int day, long lineNumber, long position) {
    month -= 1;
    if (year < 0) return 0;
    if (year >= 100 && year < 1900) {
        messagesSay(MessageTypeError, lineNumber, position,
                    "Year '%d' is not allowed, 0-99 or greater than 1900 required", year);
        return 0;
    }
    if (year >= 1900) year -= 1900;
    if (year <= 49) year += 100;
    // A day that no calendar has is no date: carried over, a typo or a day
    // and month in the other order would move the amount to another month
    // or year.
    return localDateTime(year, month, day);
}

// ---------------------------------------------------------------------------
// Money and percentages

namespace {

constexpr size_t textSize = 64;
char moneyString[textSize];
char result[textSize];

// Right-aligns the text in buf in columns characters; wider text stays whole.
char* rightAlign(char* buf, int columns) {
    size_t length = std::strlen(buf);
    if (columns <= 0 || length >= static_cast<size_t>(columns) || static_cast<size_t>(columns) >= textSize) return buf;
    size_t pad = static_cast<size_t>(columns) - length;
    std::memmove(buf + pad, buf, length + 1);
    std::memset(buf, ' ', pad);
    return buf;
}

// Tenths of a percent of portion in total, truncated toward zero; the
// product is formed in 128 bits so no amount the program holds overflows it.
long percentTenths(long portion, long total) {
    __int128 tenths = static_cast<__int128>(portion) * 1000 / total;
    if (tenths > LONG_MAX) return LONG_MAX;
    if (tenths < LONG_MIN) return LONG_MIN;
    return static_cast<long>(tenths);
}

} // namespace

char* moneyToString(long cents, int columns) {
    unsigned long magnitude = cents < 0 ? 0UL - static_cast<unsigned long>(cents) : static_cast<unsigned long>(cents);
    std::snprintf(moneyString, sizeof moneyString, "%s%lu.%02lu", cents < 0 ? "-$" : "$", magnitude / 100,
                  magnitude % 100);
    return rightAlign(moneyString, columns);
}

char* percentToString(long portion, long total, int columns) {
    if (total == 0) {
        std::snprintf(result, sizeof result, "--");
    } else {
        long tenths = percentTenths(portion, total);
        unsigned long magnitude =
            tenths < 0 ? 0UL - static_cast<unsigned long>(tenths) : static_cast<unsigned long>(tenths);
        std::snprintf(result, sizeof result, "%s%lu.%lu%%", tenths < 0 ? "-" : "", magnitude / 10, magnitude % 10);
    }
    return rightAlign(result, columns);
}

bool percentIsGreater(int pctTenths, long portion, long total) {
    if (total == 0) return false;
    return percentTenths(portion, total) > pctTenths;
}
