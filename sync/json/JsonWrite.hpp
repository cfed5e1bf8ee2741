#pragma once

#include <array>
#include <functional>
#include <string>

#include "sync/json/JsonPrimitives.hpp"
#include "sync/json/JsonRecord.hpp"
#include "sync/json/JsonText.hpp"
#include "sync/json/JsonTraits.hpp"
#include "sync/json/JsonValue.hpp"

namespace DBXSync::JsonDetail {

void AppendJsonValue(std::string& out, const JsonValue& value);
// Writes `value` in pieces of about `piece` bytes: `out` is handed to `flush` and emptied
// whenever it has grown past that.
void WriteJsonValue(std::string& out, const JsonValue& value, std::size_t piece,
                    const std::function<void(std::string&)>& flush);

// About the length of the written form, from the lengths of the texts (escapes and long
// numbers come on top), so that a large document's text is not copied while it grows.
std::size_t WrittenSizeEstimate(const JsonValue& value);

template <class T>
void AppendValue(std::string& out, const T& value);

// Absent values: an empty optional or pointer, a null untyped value.
template <class T>
bool IsAbsent(const T& value) {
    if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
        return !value;
    } else if constexpr (std::is_same_v<T, JsonValue>) {
        return value.IsNull();
    } else if constexpr (std::is_pointer_v<T>) {
        return value == nullptr;
    } else {
        return false;
    }
}

template <class List>
void AppendList(std::string& out, const List& list) {
    out.push_back('[');
    bool first = true;
    for (const auto& element : list) {
        if (!first) out.push_back(',');
        first = false;
        AppendValue(out, element);
    }
    out.push_back(']');
}

template <class Map>
void AppendMap(std::string& out, const Map& map) {
    out.push_back('{');
    bool first = true;
    for (const auto& [key, value] : map) {
        if (!first) out.push_back(',');
        first = false;
        // Keys go out verbatim, as the reader keeps them undecoded.
        out.push_back('"');
        out += key;
        out += "\":";
        AppendValue(out, value);
    }
    out.push_back('}');
}

// Appends `"name":value` (after a comma unless first) and returns true, or appends nothing and
// returns false when the member is absent or, for a property, reading it fails.
template <class Record>
bool AppendMember(std::string& out, const Record& record, const JsonMember<Record>& member,
                  bool first) {
    const std::size_t mark = out.size();
    if (!first) out.push_back(',');
    out.push_back('"');
    out += member.name;
    out += "\":";
    bool written = false;
    if (member.kind == JsonMemberKind::Field) {
        written = member.read(record, out);
    } else {
        try {
            written = member.read(record, out);
        } catch (...) {
            written = false;
        }
    }
    if (!written) out.resize(mark);
    return written;
}

template <JsonRecordType Record>
void AppendRecord(std::string& out, const Record& record) {
    out.push_back('{');
    bool first = true;
    for (const JsonMemberKind kind : {JsonMemberKind::Field, JsonMemberKind::Property}) {
        for (const JsonMember<Record>& member : Record::JsonMembers()) {
            if (member.kind == kind && AppendMember(out, record, member, first)) first = false;
        }
    }
    out.push_back('}');
}

template <class T>
void AppendValue(std::string& out, const T& value) {
    if constexpr (std::is_same_v<T, JsonValue> || std::is_same_v<T, JsonArray> ||
                  std::is_same_v<T, JsonObject>) {
        AppendJsonValue(out, value);
    } else if constexpr (IS_TEXT<T>) {
        if constexpr (std::is_pointer_v<T>) {
            if (value == nullptr) {
                out += "null";
                return;
            }
        }
        AppendText(out, value);
    } else if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (IS_JSON_INTEGER<T>) {
        AppendInteger(out, value);
    } else if constexpr (std::is_enum_v<T>) {
        AppendInteger(out, static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_same_v<T, float>) {
        AppendFloating(out, value, FLOAT_DIGITS);
    } else if constexpr (std::is_same_v<T, double>) {
        AppendFloating(out, value, DOUBLE_DIGITS);
    } else if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
        if (!value) {
            out += "null";
        } else {
            AppendValue(out, *value);
        }
    } else if constexpr (IsVector<T>::value) {
        AppendList(out, value);
    } else if constexpr (IsMap<T>::value) {
        if constexpr (std::is_same_v<typename T::key_type, std::string>) {
            AppendMap(out, value);
        } else {
            out += "{}";
        }
    } else if constexpr (JsonRecordType<T>) {
        AppendRecord(out, value);
    } else {
        static_assert(UNSUPPORTED<T>, "type cannot be written as JSON");
    }
}

}  // namespace DBXSync::JsonDetail
