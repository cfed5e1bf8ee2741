#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace DBXSync::JsonDetail {

// Tests eight bytes at once, so that long runs of plain characters are passed over quickly.
// A test may also answer true for a byte just after a match; callers then look byte by byte.

inline constexpr std::uint64_t EACH_BYTE = 0x0101010101010101;
inline constexpr std::uint64_t HIGH_BITS = 0x8080808080808080;

inline std::uint64_t EightBytesAt(const char* at) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}

inline bool HasByte(std::uint64_t word, unsigned char byte) {
    const std::uint64_t matched = word ^ (byte * EACH_BYTE);
    return ((matched - EACH_BYTE) & ~matched & HIGH_BITS) != 0;
}

// A byte below 0x20 (bytes from 0x80 up never count).
inline bool HasControl(std::uint64_t word) {
    return ((word - 0x20 * EACH_BYTE) & ~word & HIGH_BITS) != 0;
}

#if defined(__SSE2__)
inline __m128i SixteenBytesAt(const char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The bits of the sixteen bytes at `a` equal to those at `b`.
inline unsigned SameBytesMask(const char* a, const char* b) {
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(SixteenBytesAt(a), SixteenBytesAt(b))));
}

// The bits of the bytes equal to `a` or `b`.
inline int MatchMask(__m128i bytes, char a, char b) {
    return _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(a)),
                                          _mm_cmpeq_epi8(bytes, _mm_set1_epi8(b))));
}
#endif

// The first index from `from` on whose eight bytes may hold a quote or a backslash (or the
// last position from which eight bytes remain). Sixteen bytes at a time where the processor
// compares them at once.
inline std::size_t SkipPlainString(std::string_view text, std::size_t from) {
#if defined(__SSE2__)
    while (from + 16 <= text.size()) {
        const int mask = MatchMask(SixteenBytesAt(text.data() + from), '"', '\\');
        if (mask != 0) return from + static_cast<std::size_t>(__builtin_ctz(mask));
        from += 16;
    }
#endif
    while (from + 8 <= text.size()) {
        const std::uint64_t word = EightBytesAt(text.data() + from);
        if (HasByte(word, '"') || HasByte(word, '\\')) break;
        from += 8;
    }
    return from;
}

// Likewise for the characters the writer escapes: quote, backslash and control characters.
inline std::size_t SkipUnescaped(std::string_view text, std::size_t from) {
#if defined(__SSE2__)
    const __m128i control = _mm_set1_epi8(0x1F);
    while (from + 16 <= text.size()) {
        const __m128i bytes = SixteenBytesAt(text.data() + from);
        const __m128i low = _mm_cmpeq_epi8(_mm_max_epu8(bytes, control), control);
        const int mask = MatchMask(bytes, '"', '\\') | _mm_movemask_epi8(low);
        if (mask != 0) return from + static_cast<std::size_t>(__builtin_ctz(mask));
        from += 16;
    }
#endif
    while (from + 8 <= text.size()) {
        const std::uint64_t word = EightBytesAt(text.data() + from);
        if (HasByte(word, '"') || HasByte(word, '\\') || HasControl(word)) break;
        from += 8;
    }
    return from;
}

}  // namespace DBXSync::JsonDetail
