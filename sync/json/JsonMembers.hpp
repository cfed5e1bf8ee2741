#pragma once

#include <string_view>
#include <type_traits>

#include "sync/json/JsonRead.hpp"
#include "sync/json/JsonRecord.hpp"
#include "sync/json/JsonWrite.hpp"

namespace DBXSync {

// A table entry for the public field `Field` (a data member pointer, possibly of a base).
template <class Record, auto Field>
JsonMember<Record> JsonField(std::string_view name) {
    return {
        name,
        JsonMemberKind::Field,
        [](const Record& record, std::string& out) {
            const auto& value = record.*Field;
            if (JsonDetail::IsAbsent(value)) return false;
            JsonDetail::AppendValue(out, value);
            return true;
        },
        [](Record& record, std::string_view token) {
            JsonDetail::StoreValue(record.*Field, token);
        },
        [](Record& record) {
            using Value = std::remove_cvref_t<decltype(record.*Field)>;
            record.*Field = JsonDetail::Blank<Value>();
        },
    };
}

// A table entry for a property read through `Getter` (a const member function) and written
// through `Setter` (a member function taking the value).
template <class Record, auto Getter, auto Setter>
JsonMember<Record> JsonProperty(std::string_view name) {
    using Value = std::remove_cvref_t<decltype((std::declval<const Record&>().*Getter)())>;
    return {
        name,
        JsonMemberKind::Property,
        [](const Record& record, std::string& out) {
            const Value value = (record.*Getter)();
            if (JsonDetail::IsAbsent(value)) return false;
            JsonDetail::AppendValue(out, value);
            return true;
        },
        [](Record& record, std::string_view token) {
            Value value{};
            JsonDetail::StoreValue(value, token);
            (record.*Setter)(std::move(value));
        },
        [](Record& record) { (record.*Setter)(JsonDetail::Blank<Value>()); },
    };
}

}  // namespace DBXSync
