#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "sync/json/JsonRead.hpp"
#include "sync/json/JsonReadError.hpp"
#include "sync/json/JsonStandardRead.hpp"
#include "sync/json/JsonValue.hpp"
#include "sync/json/JsonWrite.hpp"

namespace DBXSync {

// The sync client's JSON reader and writer. Reading first drops all white space outside
// strings, then converts the text recursively for the type asked for at each place. Its
// scratch state is per thread, so reads on several threads need no lock. Untyped reads of
// plain standard JSON take a one-pass reader that gives the same values.
class JSON {
  public:
    JSON() = delete;

    // The untyped value itself (null when absent); an optional of any other type.
    template <class T>
    using ReadResult =
        std::conditional_t<std::is_same_v<T, JsonValue>, JsonValue, std::optional<T>>;

    // Reads `json` as T: JsonObject, JsonArray, JsonValue, a string-keyed std::map, a list, a
    // primitive, text, or a record type with a member table. Throws JsonReadError on the
    // failures the rules name; leaves this thread's state usable either way.
    template <class T>
    static ReadResult<T> FromJson(std::string_view json) {
        if constexpr (std::is_same_v<T, JsonValue>) {
            if (auto value = JsonDetail::ReadStandard(json, JsonDetail::StandardRoot::Any)) {
                return std::move(*value);
            }
        } else if constexpr (std::is_same_v<T, JsonObject> || std::is_same_v<T, JsonArray>) {
            constexpr auto root = std::is_same_v<T, JsonObject> ? JsonDetail::StandardRoot::Object
                                                                : JsonDetail::StandardRoot::Array;
            if (auto value = JsonDetail::ReadStandard(json, root)) {
                return value->template Get<T>();
            }
        }
        const JsonDetail::ReadSession session(json);
        if constexpr (std::is_same_v<T, JsonValue>) {
            return JsonDetail::ParseAnonymousValue(session.Text());
        } else {
            return JsonDetail::ParseValue<T>(session.Text());
        }
    }

    // Reads `json` untyped like FromJson, keeping its text as the value's storage instead of
    // copying the texts out of it: for a large document read once, the value then holds the
    // whole text, white space included.
    static JsonValue FromOwnedJson(std::string json) {
        if (auto value = JsonDetail::ReadStandardInPlace(json, JsonDetail::StandardRoot::Any)) {
            return std::move(*value);
        }
        const JsonDetail::ReadSession session(json);
        return JsonDetail::ParseAnonymousValue(session.Text());
    }

    // Writes `item` as compact JSON. Never fails.
    template <class T>
    static std::string ToJson(const T& item) {
        std::string out;
        if constexpr (std::is_same_v<T, JsonValue> || std::is_same_v<T, JsonObject> ||
                      std::is_same_v<T, JsonArray>) {
            out.reserve(JsonDetail::WrittenSizeEstimate(item));
        }
        JsonDetail::AppendValue(out, item);
        return out;
    }

    // Appends `item` as compact JSON to `out`, for a caller that sizes the buffer itself.
    template <class T>
    static void AppendJson(std::string& out, const T& item) {
        JsonDetail::AppendValue(out, item);
    }

    // Writes `value` as compact JSON in pieces of about `piece` bytes, each handed to `write`,
    // so that a large document's text is never held whole.
    static void WriteJson(const JsonValue& value, std::size_t piece,
                          const std::function<void(std::string_view)>& write) {
        std::string out;
        out.reserve(piece + piece / 4);
        JsonDetail::WriteJsonValue(out, value, piece, [&](std::string& text) { write(text); });
    }
};

}  // namespace DBXSync
