#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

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
inline std::size_t SkipPlainString(std::string_view text, std::size_t from) {
    while (from + 8 <= text.size()) {
        const std::uint64_t word = EightBytesAt(text.data() + from);
        if (HasByte(word, '"') || HasByte(word, '\\')) break;
        from += 8;
    }
    return from;
}

// Likewise for the characters the writer escapes: quote, backslash and control characters.
inline std::size_t SkipUnescaped(std::string_view text, std::size_t from) {
    while (from + 8 <= text.size()) {
        const std::uint64_t word = EightBytesAt(text.data() + from);
        if (HasByte(word, '"') || HasByte(word, '\\') || HasControl(word)) break;
        from += 8;
    }
    return from;
}

}  // namespace DBXSync::JsonDetail
