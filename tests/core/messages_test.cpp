// The message channel: where messages and report text go, the shapes of
// their lines, the counters, the message level and the log that ties a row
// of the problems panel to an input line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "messages.h"
#include "test_hooks.h"

namespace {

// Fixture adding two helpers to CoreTest; tests that loop over cases call TearDown then SetUp by
// hand so that each case starts from the state SetUp gives, with counters at zero and no pieces
// recorded.
class MessagesTest : public CoreTest {
protected:
    // One message of three pieces: a first text, a further line and a text
    // piece after the end of that line.  Returns what reached the console.
    std::string threePieceMessage(void (*start)(long, long), long lineNumber, long position) {
        // The lambda captures by reference so the start function and its two arguments reach the
        // code run while the console output is captured.
        return stdoutOf([&] {
            start(lineNumber, position);
            // The order matters: after a start, a text piece carries the head, a continuation line
            // begins a line of its own that repeats the prefix, and a text piece after an end of
            // line comes out bare.
            messagesContinuationText("first");
            messagesEOL();
            messagesContinuationLine("second");
            messagesEOL();
            messagesContinuationText("loose");
            messagesEOL();
        });
    }
    // Looks a row up; returns "fileID line position" or "miss -1 -1 -1".
    std::string lookup(long row) {
        // The 77s are sentinels, so a miss that reports "-1 -1 -1" shows that messagesLookupError
        // overwrote all three outputs rather than leaving them alone.
        int fileID = 77;
        long line = 77, position = 77;
        bool found = messagesLookupError(row, fileID, line, position);
        return (found ? "" : "miss ") + std::to_string(fileID) + " " + std::to_string(line) + " " +
               std::to_string(position);
    }
};

// Adapters giving every start function the same two-long signature so one table can hold them; the
// kinds that take no line simply drop both arguments.
void startInfo(long l, long p) { messagesStartInfo(l, p); }
void startWarning(long l, long p) { messagesStartWarning(l, p); }
void startError(long l, long p) { messagesStartError(l, p); }
void startBug(long l, long p) { messagesStartBug(l, p); }
void startComment(long, long) { messagesStartComment(); }
void startCalculation(long, long) { messagesStartCalculationError(); }
void startArguments(long, long) { messagesStartArgumentsError(); }

// One row per message kind: how to start it, the kind the host sees, the prefix, and which of the
// four counters a single message raises.
struct KindCase {
    void (*start)(long, long);
    MessageType_t kind;
    const char* prefix;
    int info, warnings, errors, bugs; // counts after one message
    bool takesLine;                   // false: always line 0, position -1
};

// Comments and argument issues raise no counter, and an error in calculations counts as an
// ordinary error.
const KindCase kindCases[] = {
    {startComment, MessageTypeComment, "!", 0, 0, 0, 0, false},
    {startArguments, MessageTypeArgumentRead, "! Argument-Issue:", 0, 0, 0, 0, false},
    {startInfo, MessageTypeInfo, "! INFO:", 1, 0, 0, 0, true},
    {startWarning, MessageTypeWarning, "% WARNING:", 0, 1, 0, 0, true},
    {startError, MessageTypeError, "? ERROR:", 0, 0, 1, 0, true},
    {startCalculation, MessageTypeCalculation, "? ERROR in calculations:", 0, 0, 1, 0, false},
    {startBug, MessageTypeBug, "? BUG:", 0, 0, 0, 1, true},
};

// Each table kind must map to its own prefix.
TEST_F(MessagesTest, PrefixesOfEveryKind) {
    for (const KindCase& c : kindCases) EXPECT_STREQ(messagesPrefix(c.kind), c.prefix);
    // Values outside the kinds must yield an empty string rather than a null pointer, since
    // EXPECT_STREQ treats null and "" as different.
    EXPECT_STREQ(messagesPrefix(static_cast<MessageType_t>(7)), "");
    EXPECT_STREQ(messagesPrefix(static_cast<MessageType_t>(1000)), "");
}

// Every kind with and without a line number: console and report file lines,
// counters and the pieces handed to the host.
TEST_F(MessagesTest, LineShapesCountersAndPiecesOfEveryKind) {
    for (const KindCase& c : kindCases) {
        for (long line : {0L, 12L}) {
            if (line != 0 && !c.takesLine) continue;
            SCOPED_TRACE(std::string(c.prefix) + " line " + std::to_string(line));
            // Re-running SetUp resets the counters and recorded pieces, so the counts after
            // exactly one message can be checked.
            TearDown();
            SetUp();
            messagesSetInputFileName("lists/gifts.txt", 3);
            // A position is passed only to kinds that take one; the others must hand -1 to the
            // host.
            const long position = c.takesLine ? 340 : -1;
            std::string console = threePieceMessage(c.start, line, position);
            std::string p = c.prefix;
            std::string head = line ? "lists/gifts.txt:12 " : "";
            EXPECT_EQ(console, head + p + " first\n" + p + " second\nloose\n");
            // In the report file the head takes the place of the prefix on the first line, giving
            // "lists/gifts.txt:12 first"; unlocated messages keep "prefix " there, and the
            // continuation line keeps its prefix in both cases.
            EXPECT_EQ(reportText(), (line ? head : p + " ") + "first\n" + p + " second\nloose\n");
            EXPECT_EQ(messagesInfoCount, c.info);
            EXPECT_EQ(messagesWarningCount, c.warnings);
            EXPECT_EQ(messagesErrorCount, c.errors);
            EXPECT_EQ(messagesBugCount, c.bugs);
            // The host gets every piece bare, the line number only with the first.
            ASSERT_EQ(testHooks.pieces.size(), 3u);
            const char* texts[3] = {"first", "second", "loose"};
            for (size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(testHooks.pieces[i].kind, c.kind);
                // Only piece 0 carries the line number; later pieces of the same message report 0.
                EXPECT_EQ(testHooks.pieces[i].lineNumber, i == 0 ? line : 0);
                EXPECT_EQ(testHooks.pieces[i].text, texts[i]);
                // Unlike the line number, the position travels with every piece.
                EXPECT_EQ(testHooks.pieces[i].position, position);
            }
        }
    }
}

// A start immediately followed by an end of line still writes its head and trailing space, but
// gives the host no piece because no text was sent.
TEST_F(MessagesTest, StartFollowedByEndOfLineLeavesOnlyTheHead) {
    messagesSetInputFileName("gifts.txt", 0);
    std::string console = stdoutOf([] {
        messagesStartComment();
        messagesEOL();
        messagesStartWarning(9, 50);
        messagesEOL();
    });
    // The comment prefix on its own gives "! " with its space; the warning's console line keeps
    // its prefix, while its report line keeps only the head.
    EXPECT_EQ(console, "! \ngifts.txt:9 % WARNING: \n");
    EXPECT_EQ(reportText(), "! \ngifts.txt:9 \n");
    EXPECT_TRUE(testHooks.pieces.empty());
}

TEST_F(MessagesTest, NullTextDoesNothingAndLeavesTheFirstPieceToCome) {
    messagesSetInputFileName("gifts.txt", 2);
    // With a window present, pieces receive rows, so the lookup below can be checked.
    testHooks.windowExists = true;
    messagesStartError(5, 100);
    messagesContinuationText(nullptr);
    messagesContinuationLine(nullptr);
    messagesSendToReport(nullptr);
    EXPECT_TRUE(testHooks.pieces.empty());
    EXPECT_EQ(testHooks.report, "");
    // The null calls wrote nothing, not even a line end; only the head from the start is in the
    // report file.
    EXPECT_EQ(reportText(), "gifts.txt:5 ");
    messagesContinuationText("real text");
    messagesEOL();
    ASSERT_EQ(testHooks.pieces.size(), 1u);
    EXPECT_EQ(testHooks.pieces[0].lineNumber, 5);
    EXPECT_EQ(lookup(testHooks.pieces[0].row), "2 5 100");

    testHooks.windowExists = false;
    // With neither window nor report file, only the console is left, and the null calls must still
    // add nothing to it.
    messagesSetOutputFile(nullptr);
    std::string console = stdoutOf([] {
        messagesStartInfo(6, -1);
        messagesContinuationText(nullptr);
        messagesContinuationLine(nullptr);
        messagesSendToReport(nullptr);
    });
    // No end of line was sent, so the head and prefix stand without a newline.
    EXPECT_EQ(console, "gifts.txt:6 ! INFO: ");
}

// ---------------------------------------------------------------------------
// Destinations

TEST_F(MessagesTest, BatchWithReportFile) {
    // In batch mode the message goes to both console and report file, while report text goes only
    // to the report file.
    std::string console = stdoutOf([] {
        messagesStartComment();
        messagesContinuationText("note");
        messagesEOL();
        messagesSendToReport("!\n! Line 1 ");
        // Two calls build one report line; no newline is added between them.
        messagesSendToReport("$5.00\n");
    });
    EXPECT_EQ(console, "! note\n");
    EXPECT_EQ(reportText(), "! note\n!\n! Line 1 $5.00\n");
}

TEST_F(MessagesTest, BatchWithoutReportFile) {
    // Without a report file, report text falls back to the console.
    messagesSetOutputFile(nullptr);
    std::string console = stdoutOf([] {
        messagesStartComment();
        messagesContinuationText("note");
        messagesEOL();
        messagesSendToReport("! Line 1 $5.00\n");
    });
    EXPECT_EQ(console, "! note\n! Line 1 $5.00\n");
    EXPECT_EQ(reportText(), "");
}

TEST_F(MessagesTest, ReportFileThatIsStandardOutputGetsEverythingOnce) {
    // The report file is standard output itself, so the message must appear once, in its console
    // form with the prefix, rather than once per destination.
    messagesSetOutputFile(stdout);
    messagesSetInputFileName("gifts.txt", -1);
    std::string console = stdoutOf([] {
        messagesStartError(4, -1);
        messagesContinuationText("bad date");
        messagesEOL();
        messagesContinuationLine("more");
        messagesEOL();
        messagesSendToReport("! Line 1 $5.00\n");
    });
    EXPECT_EQ(console, "gifts.txt:4 ? ERROR: bad date\n? ERROR: more\n! Line 1 $5.00\n");
    EXPECT_EQ(reportText(), "");
}

// A report file that cannot be written (a full disk): the failure is one
// counted error, given once on the console, and nothing more is written to
// the file, however often the output is checked.
TEST_F(MessagesTest, FailedReportFileIsReportedOnceAndWrittenNoMore) {
    // Writes to /dev/full fail with ENOSPC; the test stops if that device cannot be opened.
    FILE* pFull = std::fopen("/dev/full", "w");
    ASSERT_NE(pFull, nullptr);
    // The name is passed so that the error line can say which file failed.
    messagesSetOutputFile(pFull, "/dev/full");
    bool checks[2];
    std::string console = stdoutOf([&] {
        messagesSendToReport("! Line 1 $5.00\n");
        // Both checks fail, yet the console gets the error line only once, and the second report
        // line after the failure reaches neither file nor console.
        checks[0] = messagesCheckOutput();
        checks[1] = messagesCheckOutput();
        messagesSendToReport("! Line 2 $7.00\n");
        messagesCloseOutputFile();
    });
    EXPECT_FALSE(checks[0]);
    EXPECT_FALSE(checks[1]);
    EXPECT_EQ(console,
              "? ERROR: Writing the report file /dev/full failed: " + std::string(std::strerror(ENOSPC)) + "\n");
    EXPECT_EQ(messagesErrorCount, 1);
    // After the failure and the close, the channel has no report file, so a check finds nothing
    // wrong.
    EXPECT_TRUE(messagesCheckOutput()) << "the channel has no report file any more";
}

TEST_F(MessagesTest, WindowSilencesTheConsoleButNotTheReportFile) {
    messagesSetInputFileName("gifts.txt", 1);
    std::string console = stdoutOf([] {
        // Before the window exists: on the console.
        messagesStartArgumentsError();
        messagesContinuationText("cannot open x.txt");
        messagesEOL();
        // The window appears in the middle of the run; messages from then on no longer reach the
        // console.
        testHooks.windowExists = true;
        messagesStartWarning(8, 70);
        messagesContinuationText("odd line");
        messagesEOL();
        messagesSendToReport("! Line 1 $5.00\n");
    });
    EXPECT_EQ(console, "! Argument-Issue: cannot open x.txt\n");
    // Report text is handed to the window and is still written to the report file.
    EXPECT_EQ(testHooks.report, "! Line 1 $5.00\n");
    EXPECT_EQ(reportText(), "! Argument-Issue: cannot open x.txt\ngifts.txt:8 odd line\n! Line 1 $5.00\n");
    ASSERT_EQ(testHooks.pieces.size(), 2u);
    // The piece sent before the window existed got no row; the first piece after it gets row 0.
    EXPECT_EQ(testHooks.pieces[0].row, -1); // no window yet
    EXPECT_EQ(testHooks.pieces[1].row, 0);
}

// With a window and no report file, report text is not sent to the console either; the window is
// its only destination.
TEST_F(MessagesTest, WindowWithoutReportFileTakesReportTextAlone) {
    messagesSetOutputFile(nullptr);
    testHooks.windowExists = true;
    std::string console = stdoutOf([] {
        messagesStartComment();
        messagesContinuationText("note");
        messagesEOL();
        messagesSendToReport("! Line 1 $5.00\n");
    });
    EXPECT_EQ(console, "");
    EXPECT_EQ(testHooks.report, "! Line 1 $5.00\n");
    ASSERT_EQ(testHooks.pieces.size(), 1u);
    EXPECT_EQ(testHooks.pieces[0].text, "note");
}

// Each file adds one warning and two errors, because the calculation error counts as an error, so
// two files give 2 and 4; changing or clearing the file name does not reset the counters.
TEST_F(MessagesTest, CountersGrowAcrossFiles) {
    for (const char* name : {"a.txt", "b.txt"}) {
        messagesSetInputFileName(name, -1);
        stdoutOf([] {
            messagesStartWarning(1, -1);
            messagesContinuationText("w");
            messagesEOL();
            messagesStartError(2, -1);
            messagesContinuationText("e");
            messagesEOL();
            messagesStartCalculationError();
            messagesContinuationText("c");
            messagesEOL();
        });
        messagesSetInputFileName(nullptr, 0);
    }
    EXPECT_EQ(messagesWarningCount, 2);
    EXPECT_EQ(messagesErrorCount, 4);
}

// Ending each name with 'Z' makes the cut visible: lengths 254 and 255 keep it, while 256 and 300
// lose it and everything after character 255.
TEST_F(MessagesTest, InputFileNameKeepsAtMost255Characters) {
    for (size_t length : {254u, 255u, 256u, 300u}) {
        std::string name(length, 'n');
        name.back() = 'Z';
        messagesSetInputFileName(name.c_str(), 0);
        std::string console = stdoutOf([] {
            messagesStartInfo(1, 0);
            messagesContinuationText("x");
            messagesEOL();
        });
        EXPECT_EQ(console, name.substr(0, 255) + ":1 ! INFO: x\n") << length;
    }
}

// ---------------------------------------------------------------------------
// Message level

TEST_F(MessagesTest, SetVerbosityRefusesWhatIsNoLevel) {
    // Every integer from VerbosityForm to VerbosityDebugging is accepted as a level and becomes
    // the current one.
    for (int level = VerbosityForm; level <= VerbosityDebugging; ++level) {
        EXPECT_TRUE(messagesSetVerbosity(static_cast<Verbosity_t>(level)));
        EXPECT_EQ(messagesVerbosity, level);
    }
    // A known level is set first so that each refused value can be shown to leave it unchanged.
    ASSERT_TRUE(messagesSetVerbosity(VerbosityAllData));
    for (int refused : {5, 6, 1000, -1, INT_MIN}) {
        EXPECT_FALSE(messagesSetVerbosity(static_cast<Verbosity_t>(refused))) << refused;
        EXPECT_EQ(messagesVerbosity, VerbosityAllData) << refused;
    }
}

struct VerbosityCase {
    Verbosity_t level;
    const char* lines;
};

// Each level lists its own line and the lines of every lower level, most detailed first, followed
// by a blank line; the same text goes to the console and to the report file.
TEST_F(MessagesTest, ReportVerbosityListsTheEnabledLevels) {
    const VerbosityCase cases[] = {
        {VerbosityForm, "! Messaging enabled:\n"
                        "!     Information needed for Form 990\n"
                        "\n"},
        {VerbosityAllData, "! Messaging enabled:\n"
                           "!     Messages useful for checking the inputs\n"
                           "!     Messages useful for explaining the results\n"
                           "!     Information needed for Form 990\n"
                           "\n"},
        {VerbosityDebugging, "! Messaging enabled:\n"
                             "!     Messages helpful for debugging the code\n"
                             "!     Messages helpful for testing if the code works correctly\n"
                             "!     Messages useful for checking the inputs\n"
                             "!     Messages useful for explaining the results\n"
                             "!     Information needed for Form 990\n"
                             "\n"},
    };
    for (const VerbosityCase& c : cases) {
        TearDown();
        SetUp();
        ASSERT_TRUE(messagesSetVerbosity(c.level));
        EXPECT_EQ(stdoutOf([] { messagesReportVerbosity(); }), c.lines) << c.level;
        EXPECT_EQ(reportText(), c.lines) << c.level;
    }
}

// ---------------------------------------------------------------------------
// Error log

TEST_F(MessagesTest, OnlyTheFirstPieceOfALocatedMessageIsLogged) {
    testHooks.windowExists = true;
    messagesSetInputFileName("gifts.txt", 2);
    // The continuation line takes row 1 of the window but is not logged, so only row 0 leads back
    // to the input.
    messagesStartError(5, 100);      // rows 0 and 1
    messagesContinuationText("first");
    messagesEOL();
    messagesContinuationLine("second");
    messagesEOL();
    // Without a position (-1) the row is given but nothing is logged.
    messagesStartWarning(6, -1);     // row 2: no position
    messagesContinuationText("w");
    messagesEOL();
    messagesStartWarning(0, 0);      // row 3: line 0 is logged like any other
    messagesContinuationText("w");
    messagesEOL();
    // Information takes no row, so the bug below gets row 4 rather than row 5.
    messagesStartInfo(0, 7);         // not in the problems panel
    messagesContinuationText("i");
    messagesEOL();
    // The position does not fit the log, so row 4 exists but finds nothing.
    messagesStartBug(7, 5000000000L); // row 4: a position beyond the log's range
    messagesContinuationText("b");
    messagesEOL();
    // A file ID of -1 keeps the message out of the log.
    messagesSetInputFileName("batch.txt", -1);
    messagesStartError(8, 200);      // row 5: no file ID
    messagesContinuationText("e");
    messagesEOL();
    // A null file name keeps the message out of the log even though the file ID is 9.
    messagesSetInputFileName(nullptr, 9);
    messagesStartError(9, 300);      // row 6: no file
    messagesContinuationText("e");
    messagesEOL();

    // Piece 4 is the information piece, which was given no row.
    EXPECT_EQ(testHooks.pieces[4].row, -1);
    EXPECT_EQ(lookup(0), "2 5 100");
    EXPECT_EQ(lookup(1), "miss -1 -1 -1");
    EXPECT_EQ(lookup(2), "miss -1 -1 -1");
    EXPECT_EQ(lookup(3), "2 0 0");
    EXPECT_EQ(lookup(4), "miss -1 -1 -1");
    EXPECT_EQ(lookup(5), "miss -1 -1 -1");
    EXPECT_EQ(lookup(6), "miss -1 -1 -1");
    // A negative row and a row past the last one both miss.
    EXPECT_EQ(lookup(-1), "miss -1 -1 -1");
    EXPECT_EQ(lookup(7), "miss -1 -1 -1");
}

// Twenty rows past the log's limit of 511 entries are written, so the cut-off can be seen.
TEST_F(MessagesTest, OnlyThe511FirstLoggedMessagesAreFound) {
    testHooks.windowExists = true;
    messagesSetInputFileName("gifts.txt", 24);
    for (long i = 0; i < 520; ++i) {
        messagesStartError(i + 1, i * 10);
        messagesContinuationText("e");
        messagesEOL();
    }
    for (long row = 0; row < 511; ++row)
        ASSERT_EQ(lookup(row), "24 " + std::to_string(row + 1) + " " + std::to_string(row * 10));
    for (long row = 511; row < 520; ++row) EXPECT_EQ(lookup(row), "miss -1 -1 -1") << row;
}

// A checkpoint put back takes back every message said after it: they are
// no longer counted nor found, and the rows the window then gives them again
// lead to the messages said next, up to the log's limit as before.
TEST_F(MessagesTest, RestoreTakesBackTheMessagesAfterTheCheckpoint) {
    struct Case {
        int before; // errors logged before the checkpoint
        int after;  // messages of each kind said after it
    } cases[] = {{0, 3}, {4, 1}, {4, 200}, {510, 2}, {511, 1}, {600, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " before, " + std::to_string(c.after) + " after");
        // Resetting the channel and the hooks directly gives each case a fresh log, fresh counters
        // and row numbering from 0.
        messagesReset();
        testHooks = TestHooks();
        testHooks.windowExists = true;
        messagesSetInputFileName("gifts.txt", 3);
        for (long i = 0; i < c.before; ++i) messagesSay(MessageTypeError, i + 1, i * 10, "e");
        // This warning is logged before the checkpoint, so it still counts after the restore and
        // takes the row after the errors.
        messagesSay(MessageTypeWarning, 900, 9000, "w");
        MessagesCheckpoint checkpoint = messagesCheckpoint();
        // The row the window would give next, taken from the hooks, marks where the taken-back
        // rows begin.
        int rowsAtCheckpoint = testHooks.nextRow;
        for (int i = 0; i < c.after; ++i) {
            messagesSay(MessageTypeInfo, 1000 + i, 1, "i");
            messagesSay(MessageTypeWarning, 2000 + i, 2, "w");
            messagesSay(MessageTypeError, 3000 + i, 3, "e");
            messagesSay(MessageTypeBug, 4000 + i, 4, "b");
        }
        messagesRestore(checkpoint);
        EXPECT_EQ(messagesInfoCount, 0);
        EXPECT_EQ(messagesWarningCount, 1);
        EXPECT_EQ(messagesErrorCount, c.before);
        EXPECT_EQ(messagesBugCount, 0);
        // Rows at 511 and beyond were never logged, so only the first 511 can be checked.
        for (int row = 0; row < std::min(c.before, 511); ++row)
            ASSERT_EQ(lookup(row), "3 " + std::to_string(row + 1) + " " + std::to_string(row * 10));
        for (int row = rowsAtCheckpoint; row < testHooks.nextRow; ++row)
            ASSERT_EQ(lookup(row), "miss -1 -1 -1") << row;

        // The window takes the rows said after the checkpoint away with it.
        testHooks.nextRow = rowsAtCheckpoint;
        messagesSay(MessageTypeError, 77, 770, "next");
        EXPECT_EQ(messagesErrorCount, c.before + 1);
        // The log already holds before + 1 entries, so "next" finds a slot only while before + 1 <
        // 511; with 510 before, the warning took the last slot and the lookup misses.
        EXPECT_EQ(lookup(rowsAtCheckpoint), c.before + 1 < 511 ? "3 77 770" : "miss -1 -1 -1");
    }
    messagesSetInputFileName(nullptr, -1);
}

// ---------------------------------------------------------------------------
// Formatting into the shared buffer

TEST_F(MessagesTest, FormatCutsAt511Characters) {
    const std::string longText(2000, 'x');
    // Filling the buffer with '#' makes any missing terminator or overrun show in the compared
    // string.
    std::memset(messagesBuffer, '#', messagesBufferSize);
    // The result is cut to 511 characters, so " and 5" never appears, and the returned pointer is
    // the shared buffer itself.
    char* got = messagesFormat("%s and %d", longText.c_str(), 5);
    EXPECT_EQ(got, messagesBuffer);
    EXPECT_EQ(std::string(messagesBuffer), std::string(511, 'x'));

    // A piece of exactly 511 characters goes through whole.
    std::string piece = std::string(505, 'y') + "%s%n<>";
    std::string console = stdoutOf([&] {
        messagesStartComment();
        messagesContinuationText(messagesFormat("%s", piece.c_str()));
        messagesEOL();
    });
    EXPECT_EQ(console, "! " + piece + "\n");
    EXPECT_EQ(reportText(), "! " + piece + "\n");
}

} // namespace
