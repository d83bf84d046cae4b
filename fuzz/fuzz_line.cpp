// Fuzz target: the line classifier, as the batch reader and the file viewer
// call it.
//
// Input: one byte of settings (message level 0 to 4 in the low bits; the top
// bit has the hooks act as an open main window, as when a viewer loads a
// file), the line number and the position as 8-byte little-endian values,
// then the text.  The text is split at line feeds like a viewer's text;
// every piece is handed over as a NUL-terminated copy in a buffer of its own
// exact size, with the line numbers counting on from the first and the
// positions advancing by each piece's length and its line break.  Then the
// pieces, cut to the 510 characters of a list's line, are classified again on
// fresh tables, without the quick paths and with them as a list's lines
// (bytes that look like more fields after each one's end): the
// classifications, every message and every name's amounts must be the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "analysis.h"
#include "fuzz_hooks.h"
#include "messages.h"
#include "linesplitter.h"
#include "listreader.h"

namespace {

// Each piece classified from line 1 on, on a fresh table: every
// classification and message, then each name with its total and years.
std::string classifyAll(const std::vector<std::vector<char>>& pieces, Verbosity_t level, bool quick, bool asListLines) {
    fuzzResetCore();
    messagesSetVerbosity(level);
    readingQuickPaths = quick;
    std::string seen;
    pFuzzMessages = &seen;
    long number = 0;
    for (const std::vector<char>& piece : pieces) {
        ++number;
        LineProcessingType_t kind;
        if (asListLines) {
            std::vector<char> buffer(piece);
            size_t length = std::strlen(piece.data()); // at most 510: the pieces are cut to what a list line keeps
            while (buffer.size() < length + recordSlack)
                buffer.insert(buffer.end(), {'\t', '1', '/', '1', '\t', '9'});
            ListRecord line{number, number, buffer.data(), length, 0, length, 0};
            kind = classifyRecord(line, -1);
        } else {
            kind = processLine(piece.data(), number, -1);
        }
        seen += "kind " + std::to_string(kind) + "\n";
    }
    pFuzzMessages = nullptr;
    for (unsigned n = 0; n < numberOfDonors; ++n) {
        const DonorData_t& donor = allDonors[static_cast<int>(n)];
        seen += std::string(donor.donorName) + " " + std::to_string(donor.totalDonations);
        for (const YearAmount& year : donor.yearTotals)
            seen += " " + std::to_string(year.yearIndex) + ":" + std::to_string(year.amount);
        seen += "\n";
    }
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzSilenceStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzResetCore();
    uint8_t settings = fuzzTakeByte(data, size);
    messagesSetVerbosity(static_cast<Verbosity_t>((settings & 0x7f) % VerbosityCount));
    fuzzWindowExists = (settings & 0x80) != 0;
    // Unsigned arithmetic: the line numbers and positions wrap instead of
    // overflowing when they start near the end of the range.
    uint64_t lineNumber = static_cast<uint64_t>(fuzzTakeLong(data, size));
    uint64_t position = static_cast<uint64_t>(fuzzTakeLong(data, size));
    messagesSetInputFileName("fuzz.tsv", fuzzWindowExists ? static_cast<int>(lineNumber % 25) : -1);

    const uint8_t* end = data + size;
    const uint8_t* piece = data;
    std::vector<std::vector<char>> pieces;
    do {
        const uint8_t* stop = static_cast<const uint8_t*>(std::memchr(piece, '\n', end - piece));
        if (stop == nullptr) stop = end;
        std::vector<char> line(piece, stop);
        line.push_back('\0');
        unsigned kind = processLine(line.data(), static_cast<long>(lineNumber), static_cast<long>(position));
        if (kind > lineLastClassification) std::abort(); // not a classification
        position += static_cast<uint64_t>(stop - piece) + 1;
        ++lineNumber;
        piece = stop + 1;
        pieces.push_back(std::move(line));
    } while (piece < end);

    for (std::vector<char>& line : pieces) {
        if (std::strlen(line.data()) > recordTextLimit) line[recordTextLimit] = '\0';
    }
    Verbosity_t level = messagesVerbosity;
    if (classifyAll(pieces, level, true, true) != classifyAll(pieces, level, false, false)) std::abort();
    return 0;
}
