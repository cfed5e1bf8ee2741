/*
 * Sorts a record's fields and properties into two name lists and finds members in them by binary
 * search. Each entry keeps the member's index in the original table, so sorting does not lose the
 * way back to it. Building and searching must use the same case-blind comparison, or the search
 * would miss names.
 */
#include "sync/json/JsonMemberLookup.hpp"

#include <algorithm>

#include "sync/json/JsonReadError.hpp"
#include "sync/util/Unicode.hpp"

namespace DBXSync::JsonDetail {
namespace {

bool LessIgnoringCase(const std::pair<std::string_view, std::size_t>& a,
                      const std::pair<std::string_view, std::size_t>& b) {
    return Utils::CompareIgnoringAsciiCase(a.first, b.first) < 0;
}

}  // namespace

JsonMemberLookup::JsonMemberLookup(
    const std::vector<std::pair<std::string_view, JsonMemberKind>>& members) {
    for (std::size_t i = 0; i < members.size(); ++i) {
        auto& entries = members[i].second == JsonMemberKind::Field ? _fields : _properties;
        entries.emplace_back(members[i].first, i);
    }
    for (Entries* entries : {&_fields, &_properties}) {
        std::stable_sort(entries->begin(), entries->end(), LessIgnoringCase);
        // Names equal but for case are neighbours after sorting, so one pass finds them. Fields
        // Name and name clash; a field Name and a property name do not, as they are in separate
        // lists.
        const auto clash =
            std::adjacent_find(entries->begin(), entries->end(), [](const auto& a, const auto& b) {
                return Utils::CompareIgnoringAsciiCase(a.first, b.first) == 0;
            });
        if (clash != entries->end()) {
            throw JsonReadError("record members " + std::string(clash->first) + " and " +
                                std::string((clash + 1)->first) + " differ only in letter case");
        }
    }
}

std::size_t JsonMemberLookup::FindIn(const Entries& entries, std::string_view name) {
    const auto found = std::lower_bound(
        entries.begin(), entries.end(), name, [](const auto& entry, std::string_view key) {
            return Utils::CompareIgnoringAsciiCase(entry.first, key) < 0;
        });
    // lower_bound gives the first entry not below the name, which may be a different name or the
    // end.
    if (found == entries.end() || Utils::CompareIgnoringAsciiCase(found->first, name) != 0)
        return NONE;
    return found->second;
}

std::size_t JsonMemberLookup::Find(std::string_view name) const {
    const std::size_t field = FindIn(_fields, name);
    return field != NONE ? field : FindIn(_properties, name);
}

}  // namespace DBXSync::JsonDetail
