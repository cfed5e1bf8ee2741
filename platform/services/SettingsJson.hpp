#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A value of a JSON settings file. Integers are told apart from other numbers, since
// settings expect one or the other.
struct SettingsValue {
    enum class Kind { Null, Bool, Integer, Number, Text, Array, Object };

    Kind kind = Kind::Null;
    bool boolean = false;
    std::int64_t integer = 0;
    double number = 0;  // also set for integers
    std::string text;
    std::vector<SettingsValue> items;
    // A named pair rather than std::pair, which clang cannot build from the still incomplete
    // value inside the value's own definition.
    struct Member;
    std::vector<Member> members;  // in file order

    // The member of an object by key (the last one when a key repeats), or null.
    const SettingsValue* Find(const std::string& key) const;
};

struct SettingsValue::Member {
    std::string first;
    SettingsValue second;
};

const char* SettingsKindName(SettingsValue::Kind kind);

// Reads one JSON document. Throws std::runtime_error saying where the text went wrong; the
// message never quotes the text, which may hold secrets.
SettingsValue ParseSettingsJson(std::string_view text);
// Reads a file as one JSON document; the error names the file.
SettingsValue ReadSettingsJson(const std::filesystem::path& file);

}  // namespace platform
