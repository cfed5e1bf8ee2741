/*
 * Turns the parser's empty results into exceptions, so that a caller can chain both reads and
 * handle their failures in one catch.
 */
#include "sync/requests/JsonAnswer.hpp"

#include <stdexcept>

#include "sync/json/Json.hpp"

namespace DBXSync {

JsonObject ReadJsonObject(std::string_view text) {
    std::optional<JsonObject> object = JSON::FromJson<JsonObject>(text);
    if (!object) throw std::runtime_error("the answer is not a JSON object");
    return std::move(*object);
}

std::string RequiredString(const JsonObject& object, std::string_view key) {
    const std::optional<JsonValue> value = object.Find(key);
    // A missing member and one of another type both give no value here, and so the same error.
    const auto text = value ? value->TryGet<std::string>() : std::nullopt;
    if (!text) {
        throw std::runtime_error("the answer has no text member \"" + std::string(key) + "\"");
    }
    return std::string(*text);
}

}  // namespace DBXSync
