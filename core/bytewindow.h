// Looks at 64 bytes at once.
//
// ByteWindow holds the 64 bytes from a place in memory, all of which can be
// read, and tells which of them are given bytes or lie in a given range, as
// a mask with bit i for byte i.  The readers use it to find a short line's
// end, its fields and what they hold in one look, without a loop whose end
// depends on the text.  With SSE2 (every x86-64 processor) 16 bytes are
// compared at a time; elsewhere a plain loop builds the same masks.
#ifndef QUINDLE_CORE_BYTEWINDOW_H
#define QUINDLE_CORE_BYTEWINDOW_H

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class ByteWindow {
public:
    static constexpr unsigned size = 64;

    // The 64 bytes from p on, every one of which can be read.
    explicit ByteWindow(const char* p) {
#if defined(__SSE2__)
        a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
        d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
#else
        std::memcpy(bytes, p, size);
#endif
    }

    // The bytes equal to one.
    uint64_t equal(char one) const {
#if defined(__SSE2__)
        __m128i x = _mm_set1_epi8(one);
        return gather(_mm_cmpeq_epi8(a, x), _mm_cmpeq_epi8(b, x), _mm_cmpeq_epi8(c, x), _mm_cmpeq_epi8(d, x));
#else
        return gather([=](unsigned char byte) { return byte == static_cast<unsigned char>(one); });
#endif
    }

    // The bytes equal to one or other.
    uint64_t equal(char one, char other) const {
#if defined(__SSE2__)
        __m128i x = _mm_set1_epi8(one), y = _mm_set1_epi8(other);
        return gather(either(a, x, y), either(b, x, y), either(c, x, y), either(d, x, y));
#else
        return equal(one) | equal(other);
#endif
    }

    // The bytes from low to high, as unsigned values.
    uint64_t between(unsigned char low, unsigned char high) const {
#if defined(__SSE2__)
        __m128i from = _mm_set1_epi8(static_cast<char>(low));
        __m128i span = _mm_set1_epi8(static_cast<char>(high - low));
        return gather(within(a, from, span), within(b, from, span), within(c, from, span), within(d, from, span));
#else
        return gather([=](unsigned char byte) { return byte >= low && byte <= high; });
#endif
    }

    // The first n bytes of the window (every byte for 64 or more).
    static uint64_t first(uint64_t n) { return n >= size ? ~uint64_t{0} : (uint64_t{1} << n) - 1; }
    // The place of the lowest byte of a mask that is not empty.
    static unsigned lowest(uint64_t mask) { return static_cast<unsigned>(__builtin_ctzll(mask)); }
    // The place of the highest byte of a mask that is not empty.
    static unsigned highest(uint64_t mask) { return 63u - static_cast<unsigned>(__builtin_clzll(mask)); }
    // The mask without its lowest byte.
    static uint64_t withoutLowest(uint64_t mask) { return mask & (mask - 1); }

private:
#if defined(__SSE2__)
    static __m128i either(__m128i chunk, __m128i x, __m128i y) {
        return _mm_or_si128(_mm_cmpeq_epi8(chunk, x), _mm_cmpeq_epi8(chunk, y));
    }
    // Bytes whose distance above from (wrapping below it) is at most span.
    static __m128i within(__m128i chunk, __m128i from, __m128i span) {
        __m128i offset = _mm_sub_epi8(chunk, from);
        return _mm_cmpeq_epi8(_mm_min_epu8(offset, span), offset);
    }
    // The mask of four chunks of compared bytes.
    static uint64_t gather(__m128i w, __m128i x, __m128i y, __m128i z) {
        auto bits = [](__m128i chunk) {
            return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(chunk)));
        };
        return bits(w) | bits(x) << 16 | bits(y) << 32 | bits(z) << 48;
    }
    __m128i a, b, c, d; // bytes 0 to 15, 16 to 31, 32 to 47, 48 to 63
#else
    template <typename Test> uint64_t gather(Test test) const {
        uint64_t mask = 0;
        for (unsigned i = 0; i < size; ++i) mask |= static_cast<uint64_t>(test(bytes[i])) << i;
        return mask;
    }
    unsigned char bytes[size];
#endif
};

#endif
