#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

// The files of our own (levels, settings, analytics lines, the trace) are read and written
// with nlohmann's JSON library: strict RFC 8259, members in file order, and of a key given
// twice the last value.
using Json = nlohmann::ordered_json;

// A file that is not JSON: "NAME: line L, column C: what is wrong", columns counted in
// characters from 1. The message never quotes the text, which may hold secrets.
class JsonSyntaxError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One JSON document; `name` is the file's name in the error.
Json ParseJson(std::string_view text, const std::string& name);
// Reads a file as one JSON document; the error names the file.
Json ReadJsonFile(const std::filesystem::path& file);
// The value on one line, bytes that are not UTF-8 written as U+FFFD.
std::string JsonLine(const Json& value);
// "an object", "a list", "a text", "an integer", "a number", "a bool" or "null".
const char* JsonKindName(const Json& value);

}  // namespace platform
