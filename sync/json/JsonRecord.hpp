#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <vector>

namespace DBXSync {

enum class JsonMemberKind { Field, Property };

// One member of a record type as the reader and writer see it: its declared name, whether it
// is a field or a property, and typed operations on an instance. `read` appends the member's
// value and returns true, or returns false (appending nothing) when the value is absent;
// `store` converts a value token to the member's type and stores it; `blank` sets the member
// to its zero, empty or absent value.
template <class Record>
struct JsonMember {
    std::string_view name;
    JsonMemberKind kind;
    bool (*read)(const Record& record, std::string& out);
    void (*store)(Record& record, std::string_view token);
    void (*blank)(Record& record);
};

// The members of a record type in declaration order (base members first).
template <class Record>
using JsonMemberTable = std::vector<JsonMember<Record>>;

// A record type lists its members in `static const JsonMemberTable<T>& JsonMembers()`; the
// entries are made with JsonField and JsonProperty (JsonMembers.hpp).
template <class T>
concept JsonRecordType = requires {
    { T::JsonMembers() } -> std::same_as<const JsonMemberTable<T>&>;
};

}  // namespace DBXSync
