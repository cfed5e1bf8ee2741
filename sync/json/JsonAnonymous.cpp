#include "sync/json/JsonAnonymous.hpp"

#include "sync/json/JsonPrimitives.hpp"
#include "sync/json/JsonReadError.hpp"
#include "sync/json/JsonScratch.hpp"
#include "sync/json/JsonText.hpp"

namespace DBXSync::JsonDetail {
namespace {

JsonValue ParseAnonymousObject(std::string_view token) {
    NestingGuard nesting;
    const TokenList tokens = Split(token);
    if (tokens.size() % 2 != 0) return nullptr;
    JsonObject object(tokens.size() / 2);
    for (std::size_t i = 0; i < tokens.size(); i += 2) {
        const std::string_view keyToken = tokens[i];
        if (keyToken.size() < 2) throw JsonReadError("JSON object key is too short");
        std::string key(keyToken.substr(1, keyToken.size() - 2));
        if (!object.TryAdd(std::move(key), ParseAnonymousValue(tokens[i + 1]))) {
            throw JsonReadError("JSON object repeats a key");
        }
    }
    return object;
}

JsonValue ParseAnonymousArray(std::string_view token) {
    NestingGuard nesting;
    const TokenList tokens = Split(token);
    JsonArray array(tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) array.push_back(ParseAnonymousValue(tokens[i]));
    return array;
}

}  // namespace

JsonValue ParseAnonymousNumber(std::string_view token) {
    if (token.find('.') != std::string_view::npos) return ParseDouble(token).value_or(0.0);
    const std::optional<std::int64_t> integer = ParseInteger<std::int64_t>(token);
    if (!integer) return std::int32_t{0};
    if (*integer >= INT32_MIN && *integer <= INT32_MAX) return static_cast<std::int32_t>(*integer);
    return *integer;
}

bool IsObjectToken(std::string_view token) {
    return token.size() >= 2 && token.front() == '{' && token.back() == '}';
}

bool IsArrayToken(std::string_view token) {
    return token.size() >= 2 && token.front() == '[' && token.back() == ']';
}

JsonValue ParseAnonymousValue(std::string_view token) {
    if (token.empty()) return nullptr;
    if (IsObjectToken(token)) return ParseAnonymousObject(token);
    if (IsArrayToken(token)) return ParseAnonymousArray(token);
    const char first = token.front();
    if (first == '"' && token.back() == '"') return DecodeTextToken(token);
    if ((first >= '0' && first <= '9') || first == '-') return ParseAnonymousNumber(token);
    if (token == "true") return true;
    if (token == "false") return false;
    return nullptr;
}

}  // namespace DBXSync::JsonDetail
