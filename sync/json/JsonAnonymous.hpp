#pragma once

#include <string_view>

#include "sync/json/JsonValue.hpp"

namespace DBXSync::JsonDetail {

// Untyped conversion of one whitespace-free token. Integers outside the 32-bit range are kept
// as 64-bit integers; only those outside the 64-bit range fall back to 0.
JsonValue ParseAnonymousValue(std::string_view token);

// A token that begins with a digit or "-": a 64-bit float when it holds ".", else an integer;
// 0 (or 0.0) when it does not parse.
JsonValue ParseAnonymousNumber(std::string_view token);

bool IsObjectToken(std::string_view token);
bool IsArrayToken(std::string_view token);

}  // namespace DBXSync::JsonDetail
