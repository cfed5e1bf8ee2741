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
    const JsonValue* value = object.Find(key);
    const std::string* text = value != nullptr ? value->TryGet<std::string>() : nullptr;
    if (text == nullptr) {
        throw std::runtime_error("the answer has no text member \"" + std::string(key) + "\"");
    }
    return *text;
}

}  // namespace DBXSync
