/*
 * Stands in for the host's message hooks: each panel piece is recorded, but rows and report text
 * are handed out only while testHooks.windowExists is set. CoreTest resets the core and these
 * hooks before each test and sends the report to a temporary file that reportText reads back.
 */
#include "test_hooks.h"

#include "columns.h"
#include "analysis.h"
#include "host_hooks.h"
#include "linesplitter.h"
#include "listreader.h"

TestHooks testHooks;

int addMessageToPanel(MessageType_t msgType, long lineNumber, const char* pMessage, long position) {
    int row = -1;
    if (testHooks.windowExists) {
        // Warnings, errors, calculations, bugs and info tied to a nonzero line get a
        // problems-panel row; all else returns -1.
        bool problems = msgType == MessageTypeWarning || msgType == MessageTypeError ||
                        msgType == MessageTypeCalculation || msgType == MessageTypeBug ||
                        (msgType == MessageTypeInfo && lineNumber != 0);
        if (problems) row = testHooks.nextRow++;
    }
    // A null message is recorded as empty text.
    testHooks.pieces.push_back({msgType, lineNumber, pMessage ? pMessage : "", position, row});
    return row;
}

bool addMessageToReport(const char* pMessage) {
    if (!testHooks.windowExists) return false;
    if (pMessage) testHooks.report += pMessage;
    return true;
}

bool messagePanelExists() { return testHooks.windowExists; }

bool messageShowFileLine(size_t, long, long) { return false; }

void reportVersionInfo() {
    ++testHooks.versionInfoCalls;
    messagesStartComment();
    messagesContinuationText("QUINDLE test banner");
    messagesEOL();
}

void CoreTest::SetUp() {
    messagesReset();
    analysisReset();
    columnsChoose(nullptr);
    sheetChoose(nullptr);
    readingQuickPaths = true;
    // Reset after the core calls, so each test starts with windowExists false and no pieces.
    testHooks = TestHooks();
    pReport = std::tmpfile();
    ASSERT_NE(pReport, nullptr);
    messagesSetOutputFile(pReport);
}

void CoreTest::TearDown() {
    // Detached before closing, so the channel keeps no closed stream.
    messagesSetOutputFile(nullptr);
    if (pReport) std::fclose(pReport);
    pReport = nullptr;
}

std::string CoreTest::reportText() {
    std::fflush(pReport);
    long end = std::ftell(pReport);
    std::string text(static_cast<size_t>(end), '\0');
    std::rewind(pReport);
    size_t got = std::fread(&text[0], 1, text.size(), pReport);
    text.resize(got);
    // Back to the end, so later writes append after the text read.
    std::fseek(pReport, 0, SEEK_END);
    return text;
}
