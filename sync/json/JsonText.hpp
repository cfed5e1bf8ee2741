#pragma once

#include <string>
#include <string_view>

namespace DBXSync::JsonDetail {

// The text of a string token: the characters between its first and last character, with
// escapes decoded. A token of two characters or fewer gives the empty text. "\u" escapes are
// UTF-16 code units: a surrogate pair becomes one character, and a surrogate that is not part
// of a pair becomes U+FFFD (the replacement character), since UTF-8 cannot carry it.
std::string DecodeTextToken(std::string_view token);
void AppendDecodedText(std::string& out, std::string_view token);

// Appends `text` as a JSON string: quoted, with quote, backslash and control characters
// escaped; everything else, "/" and non-ASCII included, as it is.
void AppendText(std::string& out, std::string_view text);

}  // namespace DBXSync::JsonDetail
