// Fuzz target: the date conversion.
//
// Input: one byte that is the separator for a direct call of normalizeDate,
// then the date text.  normalizeDate writes into a heap buffer of exactly
// the 36 bytes its contract promises it needs, so a longer text is caught.
// A date that converts must be 00:00:01 local time on some day between 1970
// and 3000 (the harness runs in UTC, so local time is UTC).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "fuzz_hooks.h"
#include "messages.h"

namespace {

constexpr size_t normalizedSize = 36;
constexpr time_t lastConvertibleTime = 32535215999; // 31 December 3000, 23:59:59 UTC

void checkNormalized(const char* pText, char separator) {
    std::unique_ptr<char[]> out(new char[normalizedSize]);
    std::memset(out.get(), 'x', normalizedSize);
    char* pResult = normalizeDate(out.get(), pText, separator);
    if (pResult == nullptr) return;
    if (pResult != out.get() || std::memchr(out.get(), '\0', normalizedSize) == nullptr) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TZ", "UTC", 1);
    tzset();
    fuzzSilenceStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzResetCore();
    char separator = static_cast<char>(fuzzTakeByte(data, size));
    std::string text(reinterpret_cast<const char*>(data), size);
    const char* pText = text.c_str(); // up to the first NUL, as a field would be

    checkNormalized(pText, ' ');
    checkNormalized(pText, '-');
    checkNormalized(pText, separator);

    time_t when = convertDateToUnixTime(pText, 2, -1);
    if (when == 0) return 0;
    if (when < 0 || when > lastConvertibleTime) std::abort();
    struct tm broken;
    if (gmtime_r(&when, &broken) == nullptr) std::abort();
    if (broken.tm_hour != 0 || broken.tm_min != 0 || broken.tm_sec != 1) std::abort();
    if (messagesErrorCount != 0) std::abort(); // a refused year gives 0
    return 0;
}
