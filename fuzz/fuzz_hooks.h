// Host hooks for the fuzz targets and the helpers they share.
//
// The hooks answer "no window" unless a target sets fuzzWindowExists, in
// which case they behave like the window application's bridge: report text
// is taken (and dropped), and every warning, error, bug and line-bound
// information gets the next row of a problems panel, so the error log that
// ties rows to input lines is exercised too.
#ifndef QUINDLE_FUZZ_HOOKS_H
#define QUINDLE_FUZZ_HOOKS_H

#include <cstddef>
#include <cstdint>
#include <string>

extern bool fuzzWindowExists;
extern int fuzzNextRow;
// When set, every message piece that reaches the hooks is appended to it,
// after its kind and line number, for comparing two runs.
extern std::string* pFuzzMessages;

// Sends standard output to /dev/null once, so that the console copy of
// every message costs nothing.
void fuzzSilenceStdout();

// Fresh core state: channel, donor table, totals, final year, columns and
// sheet chosen for the lists, the readers' quick paths on, and hooks.
void fuzzResetCore();

// Reads a little-endian value from the front of the input and advances past
// it; 0 when the input is too short.
int64_t fuzzTakeLong(const uint8_t*& data, size_t& size);
uint8_t fuzzTakeByte(const uint8_t*& data, size_t& size);

#endif
