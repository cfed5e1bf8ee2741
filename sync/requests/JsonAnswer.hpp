#pragma once

#include <string>
#include <string_view>

#include "sync/json/JsonValue.hpp"

namespace DBXSync {

// Reads text from the store as one JSON object. Throws std::runtime_error (or JsonReadError)
// when it is no JSON object.
JsonObject ReadJsonObject(std::string_view text);

// The text of a member that must be a JSON string. Throws std::runtime_error otherwise.
std::string RequiredString(const JsonObject& object, std::string_view key);

}  // namespace DBXSync
