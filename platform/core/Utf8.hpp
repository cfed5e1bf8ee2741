#pragma once

#include <string>

namespace platform {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// Appends the UTF-8 form of `codePoint`; surrogates and values past U+10FFFF become U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace platform
