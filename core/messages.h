// Message channel and report-text conversions of the calculation core.
//
// Every diagnostic of the program (comment, argument issue, information,
// warning, error, calculation error, bug) is started here with its kind, the
// input line it concerns and that line's position in its viewer, handed over
// in pieces, counted, and written to the console, the report file and the
// window application (through the hooks of host_hooks.h).  A message is said
// in one call, messagesSay(kind, line, position, format, values...), its
// further lines with messagesSayLine and messagesSayText; the starters and
// piece writers beneath them stay for callers that build a message
// themselves.  Report text goes through messagesSendToReport, formatted with
// messagesFormat, which never overruns the shared messagesBuffer.
//
// The module also holds the conversions used by the reader and the report:
// date texts to calendar time, cents to money text, ratios to percent text.
// Money is a count of cents held in a 64-bit long.
#ifndef QUINDLE_CORE_MESSAGES_H
#define QUINDLE_CORE_MESSAGES_H

#include <cstddef>
#include <cstdio>
#include <ctime>

enum MessageType_t : unsigned {
    MessageTypeComment = 0,      // "!"
    MessageTypeArgumentRead = 1, // "! Argument-Issue:"
    MessageTypeInfo = 2,         // "! INFO:"
    MessageTypeWarning = 3,      // "% WARNING:"
    MessageTypeError = 4,        // "? ERROR:"
    MessageTypeCalculation = 5,  // "? ERROR in calculations:"
    MessageTypeBug = 6,          // "? BUG:"
};

enum Verbosity_t : int {
    VerbosityForm = 0,
    VerbosityExplaination = 1,
    VerbosityAllData = 2,
    VerbosityTesting = 3,
    VerbosityDebugging = 4,
    VerbosityCount = 5, // number of levels, not a level
};

constexpr size_t messagesBufferSize = 512;

extern Verbosity_t messagesVerbosity;
extern int messagesInfoCount;
extern int messagesWarningCount;
extern int messagesErrorCount;
extern int messagesBugCount;
extern int messagesArgumentCount; // argument issues
extern char messagesBuffer[messagesBufferSize];

// Formats into messagesBuffer, cut at 511 characters, and returns it.
// Outside text (names, lines, paths) must only ever be an argument, never fmt.
char* messagesFormat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The list that the following messages concern, named in console and
// report-file lines (cut to its first 511 bytes), and its viewer's file ID
// (-1: none) that the problems panel's rows are logged with; null: none.
void messagesSetInputFileName(const char* pName, int fileID);
// The name set by messagesSetInputFileName ("" for none).
const char* messagesInputFileName();
// The viewer's file ID set by messagesSetInputFileName (-1 for none).
int messagesInputFileID();
// The sheet of a spreadsheet list whose rows the line numbers of the
// following messages count, until the next messagesSetInputFileName (null
// or "": none).  With a sheet, a message's place is written "FILE, sheet
// SHEET, row N" where it is otherwise "FILE:N".
void messagesSetInputSheet(const char* pSheet);
// The sheet set by messagesSetInputSheet ("" for none).
const char* messagesInputSheet();
// Sets the report file (null: none), named pName in the message about a
// failed write.  The stream may be stdout itself, which is then written once.
void messagesSetOutputFile(FILE* pFile, const char* pName = nullptr);
// Whether the file at path is the one standard output writes to, under
// whatever name: opening it again would give two streams that overwrite
// each other, so such a file is written through standard output.
bool messagesIsStandardOutput(const char* path);
// Sets the message level; a value that is no level is refused (false) and
// the level stays.
bool messagesSetVerbosity(Verbosity_t newVerbosity);
// Says, as a comment, which message levels are enabled at the current level.
void messagesReportVerbosity();
// The prefix of a message kind ("? ERROR:", ...); "" for a value that is no kind.
const char* messagesPrefix(MessageType_t msgType);

// Start a message of one kind, counted at once, concerning input line
// lineNumber (0: none) at position in its viewer (-1: none); its pieces
// follow.  Comments, calculation errors and argument issues concern no line.
void messagesStartComment();
void messagesStartInfo(long lineNumber, long position);
void messagesStartWarning(long lineNumber, long position);
void messagesStartError(long lineNumber, long position);
void messagesStartBug(long lineNumber, long position);
void messagesStartCalculationError();
void messagesStartArgumentsError();

// A piece of the message under way, on the current output line.
void messagesContinuationText(const char* pText);
// A piece of the message under way, after the kind's prefix again on the
// console and in the report file.
void messagesContinuationLine(const char* pText);
// Ends the output line of the message under way on the console and in the
// report file.
void messagesEOL();

// A whole message in one call: starts it with its kind, the input line it
// concerns (0: none) and that line's position in its viewer (-1: none),
// hands over the text formatted from fmt as its first piece and ends the
// output line.  Comments, calculation errors and argument issues concern no
// line: callers pass 0 and -1 for them.
void messagesSay(MessageType_t kind, long lineNumber, long position, const char* fmt, ...)
    __attribute__((format(printf, 4, 5)));
// A further output line of the message under way, headed by the kind's
// prefix again on the console and in the report file.
void messagesSayLine(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// A further piece of the message under way on an output line of its own,
// without a prefix on the console and in the report file.
void messagesSayText(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Report text that is no message: to the window's report panel while one
// exists (and the report file as well), else to the report file, else to
// standard output.
void messagesSendToReport(const char* pText);

// A progress line on standard output, outside the channel and whether or
// not a window exists; nothing once standard output has failed.
void messagesToConsole(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Every write to standard output and to the report file is checked.  The
// first failure of each stream ends the writing to it and is reported once,
// by this call or a later one: flushes both streams, then gives an error
// message for each failed stream ("Writing the report file %s failed: %s",
// "Writing standard output failed: %s"), through the channel to the
// destinations that still work and always on standard error as well.  A
// failure of standard output is not reported while a window exists, for
// which it is no destination.  False when either stream has failed.
bool messagesCheckOutput();
// Checks as messagesCheckOutput, then closes the report file (never stdout)
// and reports a failed close; the channel has no report file afterwards.
void messagesCloseOutputFile();

// The file ID, input line and position of the message that landed on row
// lineOfPane of the problems panel; false, with all three -1, for a row
// that no logged message holds (only the first 511 are logged).
bool messagesLookupError(long lineOfPane, int& fileID, long& fileLineNumber, long& position);

// What the channel has counted and logged at one moment, so that messages
// said after it can be taken back with what they were about (a read of a
// list that the user cancelled in the window).
struct MessagesCheckpoint {
    int infos, warnings, errors, bugs, arguments; // the counters
    size_t logged;                     // entries of the error log
};
// The counters and the error log as they stand.
MessagesCheckpoint messagesCheckpoint();
// Puts the counters and the error log back as they were at checkpoint: the
// messages said since are no longer counted, nor found by
// messagesLookupError.  What was written to the console, the report file
// and the window stays written; the level, the input file and the report
// file stay as they are.
void messagesRestore(const MessagesCheckpoint& checkpoint);

// Puts the channel back in its program-start state (level, counters, error
// log, input file, report file).  For tests and fuzzing, which need a fresh
// process state per case, and for the window's Start Over.
void messagesReset();

// Letter case and white space of ASCII, the same in every locale (the C
// library's strcasecmp and isspace follow LC_CTYPE: under a Turkish locale
// "DIRECTOR" is not "director").
inline char messagesAsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline bool messagesAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// Compares at most n characters of a and b as strncasecmp does in the C
// locale: 0 when they are equal without regard to ASCII letter case, else
// the difference of the first two lower-cased bytes that differ.
int messagesAsciiCompare(const char* a, const char* b, size_t n);

// Conversions.

// The date pString of three parts split by seperator as "day Mon year"
// (the month cut to three characters) in pNewDate, of at least 36 bytes;
// null, with pNewDate untouched, unless there are exactly two separators.
char* normalizeDate(char* pNewDate, const char* pString, char seperator);
// The calendar time of 00:00:01 local time on the day that pDate writes
// ("12/25/2020", "25-Dec-2020", "2020-12-25", two-digit years 0-49 as
// 2000-2049 and 50-99 as 1950-1999); 0 for a text that is no date, with an
// error at lineNumber and position for a year from 100 to 1899.
time_t convertDateToUnixTime(const char* pDate, long lineNumber, long position);
// convertDateToUnixTime for a date whose text reads as these numbers (the
// year as written, the month from 1), with the same message for a year it
// refuses.
time_t convertDayToUnixTime(int year, int month, int day, long lineNumber, long position);
// Cents as "$1234.56" ("-$12.00" below zero), right-aligned in columns
// characters when that is wider; a static buffer that the next call
// overwrites.
char* moneyToString(long cents, int columns);
// portion in total as a percentage truncated to tenths ("40.4%"), "--" for
// a total of 0, right-aligned in columns characters; a static buffer that
// the next call overwrites.
char* percentToString(long portion, long total, int columns);
// Whether portion in total, truncated to tenths of a percent, is above
// pctTenths tenths; false for a total of 0.
bool percentIsGreater(int pctTenths, long portion, long total);

#endif
