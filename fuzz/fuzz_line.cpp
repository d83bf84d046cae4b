// Fuzz target: the line classifier, as the batch reader and the file viewer
// call it.
//
// Input: one byte of settings (message level 0 to 4 in the low bits; the top
// bit has the hooks act as an open main window, as when a viewer loads a
// file), the line number and the position as 8-byte little-endian values,
// then the text.  The text is split at line feeds like a viewer's text;
// every piece is handed over as a NUL-terminated copy in a buffer of its own
// exact size, with the line numbers counting on from the first and the
// positions advancing by each piece's length and its line break.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "form990data.h"
#include "fuzz_hooks.h"
#include "messages.h"
#include "readline.h"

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
    do {
        const uint8_t* stop = static_cast<const uint8_t*>(std::memchr(piece, '\n', end - piece));
        if (stop == nullptr) stop = end;
        std::vector<char> line(piece, stop);
        line.push_back('\0');
        unsigned kind = processLine(line.data(), static_cast<long>(lineNumber), static_cast<long>(position));
        if (kind > LineIsError) std::abort(); // not a classification
        position += static_cast<uint64_t>(stop - piece) + 1;
        ++lineNumber;
        piece = stop + 1;
    } while (piece < end);
    return 0;
}
