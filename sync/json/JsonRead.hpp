/*
 * Converts JSON tokens to C++ types chosen at compile time. ParseValue picks the conversion for a
 * type; lists, maps and records split their token and send each member through StoreValue, which
 * calls ParseValue again, so nested data is read by recursion. Two kinds of failure are kept
 * apart: an empty optional means absent and ends as a blank value, while an exception gives up the
 * read.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sync/json/JsonAnonymous.hpp"
#include "sync/json/JsonMemberLookup.hpp"
#include "sync/json/JsonPrimitives.hpp"
#include "sync/json/JsonReadError.hpp"
#include "sync/json/JsonRecord.hpp"
#include "sync/json/JsonScratch.hpp"
#include "sync/json/JsonText.hpp"
#include "sync/json/JsonTraits.hpp"
#include "sync/json/JsonValue.hpp"

namespace DBXSync::JsonDetail {

// Typed conversion of one whitespace-free token; an empty optional is an absent value.
template <class T>
std::optional<T> ParseValue(std::string_view token);

// Has no absent result: whatever does not convert throws, including null and numbers out of range,
// such as 3000000000 for a 32-bit int.
template <class T>
T ParsePrimitive(std::string_view token) {
    std::optional<T> value;
    if constexpr (std::is_same_v<T, bool>) {
        value = ParseBool(token);
    } else if constexpr (std::is_same_v<T, double>) {
        value = ParseDouble(token);
    } else if constexpr (std::is_same_v<T, float>) {
        value = ParseFloat(token);
    } else {
        value = ParseInteger<T>(token);
    }
    if (!value) FailPrimitive(token, std::is_same_v<T, bool> ? "bool" : "number of its type");
    return *value;
}

// The zero, empty or absent value of T. A record's blank has every member blank: no member
// initialiser of the type shows through.
template <class T>
T Blank() {
    // Value-initialising still runs the type's member initialisers, so each listed member is then
    // blanked through its table entry. For a property that means a call of its setter.
    T value{};
    if constexpr (JsonRecordType<T>) {
        for (const JsonMember<T>& member : T::JsonMembers()) member.blank(value);
    }
    return value;
}

// Stores the converted token in `target`; an absent value leaves it blank.
template <class T>
void StoreValue(T& target, std::string_view token) {
    std::optional<T> value = ParseValue<T>(token);
    // The old value is replaced in both cases, so nothing of it survives a null.
    target = value ? std::move(*value) : Blank<T>();
}

template <class List>
std::optional<List> ParseList(std::string_view token) {
    if (!IsArrayToken(token)) return std::nullopt;
    // Held until the list is complete, so that the conversion of nested elements runs inside it.
    NestingGuard nesting;
    const TokenList tokens = Split(token);
    List list;
    list.reserve(tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // A separate element, not a reference into the list, also works for vector<bool>, whose
        // elements are no real bool objects. A null string element becomes an empty string and
        // keeps its place: ["a",null] gives two elements.
        typename List::value_type element{};
        StoreValue(element, tokens[i]);
        list.push_back(std::move(element));
    }
    return list;
}

template <class Map>
std::optional<Map> ParseMap(std::string_view token) {
    if (!IsObjectToken(token)) return std::nullopt;
    NestingGuard nesting;
    const TokenList tokens = Split(token);
    // Tokens alternate between key and value, so an odd count cannot be paired and the map is
    // absent.
    if (tokens.size() % 2 != 0) return std::nullopt;
    Map map;
    for (std::size_t i = 0; i < tokens.size(); i += 2) {
        const std::string_view keyToken = tokens[i];
        // Two characters are just the quotes: a member with an empty key is left out and its value
        // is not converted.
        if (keyToken.size() <= 2) continue;
        std::string key(keyToken.substr(1, keyToken.size() - 2));
        typename Map::mapped_type value{};
        StoreValue(value, tokens[i + 1]);
        // try_emplace keeps the first entry and reports the second, which makes the repeat
        // visible; plain assignment would overwrite it unseen.
        if (!map.try_emplace(std::move(key), std::move(value)).second) {
            throw JsonReadError("JSON object repeats a key");
        }
    }
    return map;
}

// Starts from a blank record, so members the text does not name stay blank instead of keeping
// their initialisers. Unlike a map, a record accepts a repeated name and stores again: for an
// integer field id, {"id":1,"ID":2} leaves 2. Unpaired tokens give the blank record, not an absent
// one.
template <JsonRecordType Record>
Record ParseObject(std::string_view token) {
    Record record = Blank<Record>();
    const JsonMemberTable<Record>& members = Record::JsonMembers();
    NestingGuard nesting;
    const TokenList tokens = Split(token);
    if (tokens.size() % 2 != 0) return record;
    const JsonMemberLookup& lookup = LookupFor<Record>();
    for (std::size_t i = 0; i < tokens.size(); i += 2) {
        const std::string_view keyToken = tokens[i];
        if (keyToken.size() <= 2) continue;
        const std::size_t index = lookup.Find(keyToken.substr(1, keyToken.size() - 2));
        // Values of unknown names are passed over without conversion, so their type does not
        // matter.
        if (index != JsonMemberLookup::NONE) members[index].store(record, tokens[i + 1]);
    }
    return record;
}

template <class T>
std::optional<T> ParseValue(std::string_view token) {
    if constexpr (std::is_same_v<T, std::string>) {
        if (token == "null") return std::nullopt;
        return DecodeTextToken(token);
    } else if constexpr (std::is_same_v<T, bool> || IS_JSON_INTEGER<T> ||
                         std::is_floating_point_v<T>) {
        return ParsePrimitive<T>(token);
    } else if constexpr (std::is_enum_v<T>) {
        // Enums are read as numbers of their underlying type; whether the number names an
        // enumerator is not checked.
        return static_cast<T>(ParsePrimitive<std::underlying_type_t<T>>(token));
    } else if constexpr (std::is_same_v<T, JsonValue>) {
        // Comes before the null test below, so that ParseAnonymousValue gets null tokens too.
        return ParseAnonymousValue(token);
    } else {
        if (token == "null") return std::nullopt;
        if constexpr (IsOptional<T>::value) {
            // The null test above makes null an empty optional even for numbers, which would throw
            // if read directly. Other bad tokens still throw from the inner conversion.
            auto inner = ParseValue<typename T::value_type>(token);
            if (!inner) return std::nullopt;
            return T(std::move(*inner));
        } else if constexpr (std::is_same_v<T, JsonArray>) {
            return ParseJsonArray(token);
        } else if constexpr (IsVector<T>::value) {
            return ParseList<T>(token);
        } else if constexpr (IsMap<T>::value) {
            if constexpr (!std::is_same_v<typename T::key_type, std::string>) {
                // Maps with keys other than std::string compile but read as absent.
                return std::nullopt;
            } else {
                return ParseMap<T>(token);
            }
        } else if constexpr (std::is_same_v<T, JsonObject>) {
            return ParseJsonObject(token);
        } else if constexpr (JsonRecordType<T>) {
            if (!IsObjectToken(token)) return std::nullopt;
            return ParseObject<T>(token);
        } else {
            // Depends on T, so it stops the build only when an unsupported type reaches this
            // branch.
            static_assert(UNSUPPORTED<T>, "type cannot be read from JSON");
        }
    }
}

}  // namespace DBXSync::JsonDetail
