#pragma once

#include <string>
#include <string_view>

namespace DBXSync {

// JSON text made fit for an HTTP header value: every character from U+007F up is written as
// a "\uXXXX" escape (a surrogate pair past U+FFFF), so the header holds printable ASCII only.
// Non-ASCII can stand only inside JSON strings, where the escape means the same character.
// A byte that is not part of valid UTF-8 becomes U+FFFD.
std::string HeaderSafeJson(std::string_view json);

}  // namespace DBXSync
