#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace DBXSync::Utils {

enum class TextEncoding {
    Utf8,
    Utf16LittleEndian,
    Utf16BigEndian,
    Utf32LittleEndian,
    Utf32BigEndian
};

// Decodes `bytes` of the given encoding into UTF-8. Every ill-formed sequence becomes U+FFFD,
// one per maximal ill-formed part, as the Unicode standard recommends.
std::string DecodeText(std::span<const std::uint8_t> bytes, TextEncoding encoding);

// Picks the encoding from a byte-order mark at the start (UTF-32 before UTF-16, since the
// UTF-32 little-endian mark begins with the UTF-16 one); UTF-8 without a mark. Sets
// `markLength` to the length of the mark found, 0 for none.
TextEncoding DetectEncoding(std::span<const std::uint8_t> bytes, std::size_t& markLength);

}  // namespace DBXSync::Utils
