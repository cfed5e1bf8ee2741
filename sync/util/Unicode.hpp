#pragma once

#include <string>
#include <string_view>

#include "platform/core/Utf8.hpp"

namespace DBXSync::Utils {

inline constexpr char32_t REPLACEMENT_CHARACTER = platform::kReplacementCharacter;

using platform::AppendUtf8;

// Byte length of the Unicode white-space character that starts at `index` of UTF-8 text,
// or 0 when none starts there.
std::size_t WhitespaceLengthAt(std::string_view text, std::size_t index);

// `text` without the Unicode white space around it.
std::string_view TrimWhitespace(std::string_view text);

// Number of characters (code points) of UTF-8 text; each invalid byte counts as one.
std::size_t CharacterCount(std::string_view text);

// Compare two texts byte by byte, taking "A" to "Z" as equal to "a" to "z".
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
int CompareIgnoringAsciiCase(std::string_view a, std::string_view b);

// Lower-cases UTF-8 text character by character with the C library's Unicode case mapping.
// Bytes that are not valid UTF-8 are kept as they are.
std::string ToLowerCase(std::string_view text);

}  // namespace DBXSync::Utils
