#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#define DBXSYNC_JSON_SIXTEEN_BYTES 1
#elif defined(__ARM_NEON)
#include <arm_neon.h>
#define DBXSYNC_JSON_SIXTEEN_BYTES 1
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

// The first index from `from` on whose eight bytes may hold a quote or a backslash (or the
// last position from which eight bytes remain).
inline std::size_t SkipPlainStringByWords(std::string_view text, std::size_t from) {
    while (from + 8 <= text.size()) {
        const std::uint64_t word = EightBytesAt(text.data() + from);
        if (HasByte(word, '"') || HasByte(word, '\\')) break;
        from += 8;
    }
    return from;
}

// Likewise for the characters the writer escapes: quote, backslash and control characters.
inline std::size_t SkipUnescapedByWords(std::string_view text, std::size_t from) {
    while (from + 8 <= text.size()) {
        const std::uint64_t word = EightBytesAt(text.data() + from);
        if (HasByte(word, '"') || HasByte(word, '\\') || HasControl(word)) break;
        from += 8;
    }
    return from;
}

#if defined(DBXSYNC_JSON_SIXTEEN_BYTES)
// Sixteen bytes compared at once. A comparison gives a mask of MASK_BITS bits a byte, the
// first byte lowest: SSE2 gathers one bit a byte; NEON has no such gather, and narrowing
// each byte to four bits is its quickest way to a mask.
#if defined(__SSE2__)
using SixteenBytes = __m128i;
inline constexpr unsigned MASK_BITS = 1;

inline SixteenBytes SixteenBytesAt(const char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}
inline SixteenBytes Equal(SixteenBytes a, SixteenBytes b) {
    return _mm_cmpeq_epi8(a, b);
}
inline SixteenBytes Equal(SixteenBytes a, char b) {
    return Equal(a, _mm_set1_epi8(b));
}
inline SixteenBytes Either(SixteenBytes a, SixteenBytes b) {
    return _mm_or_si128(a, b);
}
inline SixteenBytes Control(SixteenBytes bytes) {
    const __m128i highest = _mm_set1_epi8(0x1F);
    return _mm_cmpeq_epi8(_mm_max_epu8(bytes, highest), highest);
}
inline std::uint64_t MaskOf(SixteenBytes matched) {
    return static_cast<unsigned>(_mm_movemask_epi8(matched));
}
#else
using SixteenBytes = uint8x16_t;
inline constexpr unsigned MASK_BITS = 4;

inline SixteenBytes SixteenBytesAt(const char* at) {
    return vld1q_u8(reinterpret_cast<const std::uint8_t*>(at));
}
inline SixteenBytes Equal(SixteenBytes a, SixteenBytes b) {
    return vceqq_u8(a, b);
}
inline SixteenBytes Equal(SixteenBytes a, char b) {
    return Equal(a, vdupq_n_u8(static_cast<std::uint8_t>(b)));
}
inline SixteenBytes Either(SixteenBytes a, SixteenBytes b) {
    return vorrq_u8(a, b);
}
inline SixteenBytes Control(SixteenBytes bytes) {
    return vcleq_u8(bytes, vdupq_n_u8(0x1F));
}
inline std::uint64_t MaskOf(SixteenBytes matched) {
    const uint8x8_t nibbles = vshrn_n_u16(vreinterpretq_u16_u8(matched), 4);
    return vget_lane_u64(vreinterpret_u64_u8(nibbles), 0);
}
#endif

// Whether the first `count` (at most sixteen) of the sixteen bytes at `a` and `b` are equal.
inline bool SameLeadingBytes(const char* a, const char* b, std::size_t count) {
    const std::uint64_t wanted =
        count * MASK_BITS >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (count * MASK_BITS)) - 1;
    return (MaskOf(Equal(SixteenBytesAt(a), SixteenBytesAt(b))) & wanted) == wanted;
}

inline std::size_t FirstMarked(std::uint64_t mask) {
    return static_cast<std::size_t>(std::countr_zero(mask)) / MASK_BITS;
}
#endif

// The first index from `from` on that may hold a quote or a backslash (or the last position
// from which eight bytes remain). Sixteen bytes at a time where the processor compares them
// at once.
inline std::size_t SkipPlainString(std::string_view text, std::size_t from) {
#if defined(DBXSYNC_JSON_SIXTEEN_BYTES)
    while (from + 16 <= text.size()) {
        const SixteenBytes bytes = SixteenBytesAt(text.data() + from);
        const std::uint64_t mask = MaskOf(Either(Equal(bytes, '"'), Equal(bytes, '\\')));
        if (mask != 0) return from + FirstMarked(mask);
        from += 16;
    }
#endif
    return SkipPlainStringByWords(text, from);
}

// Likewise for the characters the writer escapes.
inline std::size_t SkipUnescaped(std::string_view text, std::size_t from) {
#if defined(DBXSYNC_JSON_SIXTEEN_BYTES)
    while (from + 16 <= text.size()) {
        const SixteenBytes bytes = SixteenBytesAt(text.data() + from);
        const std::uint64_t mask =
            MaskOf(Either(Either(Equal(bytes, '"'), Equal(bytes, '\\')), Control(bytes)));
        if (mask != 0) return from + FirstMarked(mask);
        from += 16;
    }
#endif
    return SkipUnescapedByWords(text, from);
}

}  // namespace DBXSync::JsonDetail
