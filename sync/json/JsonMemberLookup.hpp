#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "sync/json/JsonRecord.hpp"

namespace DBXSync::JsonDetail {

// Finds a record member by name, ignoring ASCII letter case: a field first, else a property.
class JsonMemberLookup {
  public:
    static constexpr std::size_t NONE = static_cast<std::size_t>(-1);

    // Throws JsonReadError when two members of one kind differ only in letter case.
    explicit JsonMemberLookup(
        const std::vector<std::pair<std::string_view, JsonMemberKind>>& members);

    // Index of the member in the table, or NONE.
    std::size_t Find(std::string_view name) const;

  private:
    using Entries = std::vector<std::pair<std::string_view, std::size_t>>;
    static std::size_t FindIn(const Entries& entries, std::string_view name);

    Entries _fields;      // sorted by name without letter case
    Entries _properties;  // likewise
};

template <JsonRecordType Record>
std::vector<std::pair<std::string_view, JsonMemberKind>> MemberNames() {
    std::vector<std::pair<std::string_view, JsonMemberKind>> names;
    for (const JsonMember<Record>& member : Record::JsonMembers()) {
        names.emplace_back(member.name, member.kind);
    }
    return names;
}

// This thread's lookup for `Record`, built on its first use here (and tried again on the next
// use when building it failed).
template <JsonRecordType Record>
const JsonMemberLookup& LookupFor() {
    thread_local const JsonMemberLookup lookup(MemberNames<Record>());
    return lookup;
}

}  // namespace DBXSync::JsonDetail
