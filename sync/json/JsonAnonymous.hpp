#pragma once

#include <optional>
#include <string_view>

#include "sync/json/JsonDocumentBuilder.hpp"
#include "sync/json/JsonValue.hpp"

namespace DBXSync::JsonDetail {

// Untyped conversion of one whitespace-free token. Integers outside the 32-bit range are kept
// as 64-bit integers; only those outside the 64-bit range fall back to 0.
JsonValue ParseAnonymousValue(std::string_view token);
// The same, appended to a document being built.
void BuildAnonymousValue(JsonDocumentBuilder& builder, std::string_view token);

// A JsonArray or JsonObject asked for by type: absent unless the token is one; an object's
// key tokens of two characters or fewer are skipped.
std::optional<JsonArray> ParseJsonArray(std::string_view token);
std::optional<JsonObject> ParseJsonObject(std::string_view token);

// A token that begins with a digit or "-": a 64-bit float when it holds ".", else an integer;
// 0 (or 0.0) when it does not parse.
JsonNode ParseAnonymousNumber(std::string_view token);
// An integer's node: 32-bit when it fits.
JsonNode IntegerNode(std::int64_t integer);

bool IsObjectToken(std::string_view token);
bool IsArrayToken(std::string_view token);

}  // namespace DBXSync::JsonDetail
