// Host hooks for the core tests, and a fixture that gives each test the
// core's program-start state.  By default the hooks answer "no window"; a
// test sets testHooks.windowExists to have them behave like the window
// application's bridge (report text taken, rows of a problems panel handed
// out) and reads back what reached them.
#ifndef QUINDLE_TESTS_TEST_HOOKS_H
#define QUINDLE_TESTS_TEST_HOOKS_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "messages.h"

struct PanelPiece {
    MessageType_t kind;
    long lineNumber;
    std::string text;
    long position;
    int row; // problems-panel row handed back, or -1
};

struct TestHooks {
    bool windowExists = false;     // what messagePanelExists answers
    int nextRow = 0;               // next problems-panel row handed out
    std::vector<PanelPiece> pieces; // every piece seen by addMessageToPanel
    std::string report;            // report text taken while windowExists
    int versionInfoCalls = 0;
};

extern TestHooks testHooks;

// Resets the channel, the donor table with all totals, the columns and the
// sheet chosen for the lists, the readers' quick paths (on), and the hooks; gives
// the channel a temporary report file whose text reportText() returns.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Everything written to the report file so far.
    std::string reportText();
    // Text of one of the core's report-file-less outputs: runs fn with
    // standard output captured and returns what it printed.
    template <class Fn> std::string stdoutOf(Fn fn) {
        std::fflush(stdout);
        ::testing::internal::CaptureStdout();
        fn();
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }
    FILE* pReport = nullptr;
};

#endif
