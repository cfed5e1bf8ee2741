#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sync/json/JsonValue.hpp"
#include "sync/model/DBXItem.hpp"

namespace DBXSync::Model {

// The member's text when it is a JSON string; empty for a missing key or any other kind.
std::optional<std::string> StringMember(const JsonObject& metadata, std::string_view key);

// Fills "id", "name" and "path_lower" into the item's fields.
void ReadItemFields(DBXItem& item, const JsonObject& metadata);

// Parses the value's text form (digits of a number, the text of a string) as a signed 64-bit
// decimal integer; empty when that text does not parse.
std::optional<std::int64_t> Int64FromTextForm(const JsonValue& value);

}  // namespace DBXSync::Model
