/*
 * Implements the host hooks with no real window and the byte-taking helpers the fuzz targets
 * share. addMessageToPanel first records each message in pFuzzMessages when it is set, then, only
 * while fuzzWindowExists holds, hands problem messages consecutive rows from fuzzNextRow.
 * fuzzResetCore clears this hook state between inputs, along with the core's tables and choices.
 */
#include "fuzz_hooks.h"

#include <cstdio>
#include <cstdlib>

#include "columns.h"
#include "analysis.h"
#include "host_hooks.h"
#include "messages.h"
#include "linesplitter.h"
#include "listreader.h"

bool fuzzWindowExists = false;
int fuzzNextRow = 0;
std::string* pFuzzMessages = nullptr;

int addMessageToPanel(MessageType_t msgType, long lineNumber, const char* pMessage, long) {
    if (pFuzzMessages != nullptr)
        *pFuzzMessages +=
            std::to_string(msgType) + ":" + std::to_string(lineNumber) + ":" + (pMessage ? pMessage : "") + "\n";
    // Recording happens above this check, so messages are captured even when no window is open.
    if (!fuzzWindowExists || pMessage == nullptr) return -1;
    bool problems = msgType == MessageTypeWarning || msgType == MessageTypeError ||
                    msgType == MessageTypeCalculation || msgType == MessageTypeBug ||
                    (msgType == MessageTypeInfo && lineNumber != 0);
    // Problem messages get rows 0, 1, 2 in arrival order; others get -1, as with no panel.
    return problems ? fuzzNextRow++ : -1;
}

bool addMessageToReport(const char*) { return fuzzWindowExists; }

bool messagePanelExists() { return fuzzWindowExists; }

bool messageShowFileLine(size_t, long, long) { return false; }

void reportVersionInfo() { messagesSay(MessageTypeComment, 0, -1, "QUINDLE fuzz banner"); }

void fuzzSilenceStdout() {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
}

void fuzzResetCore() {
    messagesReset();
    analysisReset();
    columnsChoose(nullptr);
    sheetChoose(nullptr);
    readingQuickPaths = true;
    pFuzzMessages = nullptr;
    fuzzWindowExists = false;
    fuzzNextRow = 0;
}

int64_t fuzzTakeLong(const uint8_t*& data, size_t& size) {
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
        uint8_t byte = fuzzTakeByte(data, size);
        // Byte i fills bits 8i to 8i+7: bytes 01 02 and then nothing give 0x0201, or 513, because
        // missing bytes read as 0.
        value |= static_cast<uint64_t>(byte) << (8 * i);
    }
    return static_cast<int64_t>(value);
}

uint8_t fuzzTakeByte(const uint8_t*& data, size_t& size) {
    // An empty input gives 0 and leaves data and size unchanged.
    if (size == 0) return 0;
    uint8_t byte = *data++;
    --size;
    return byte;
}
