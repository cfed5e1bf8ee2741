/*
 * Reads and prints JSON through nlohmann's library and puts its syntax errors into the project's
 * own form. ReadJsonFile loads the whole file and passes it to ParseJson, which builds the message
 * from Where and WhatWasWrong.
 */
#include "platform/core/JsonFile.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

// nlohmann's position is the count of bytes read, the offending one last; its own line and
// column count bytes, and its message may end with the text last read, which is cut off.
std::string Where(std::string_view text, std::size_t bytesRead) {
    // Turns the count into the offending byte's index: 7 bytes read gives 6. An error at the end
    // of the text can count one byte past it, hence the upper limit.
    const std::size_t at = std::min(bytesRead == 0 ? 0 : bytesRead - 1, text.size());
    const std::string_view before = text.substr(0, at);
    const std::size_t line =
        1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart =
        before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    std::size_t column = 1;
    for (std::size_t i = lineStart; i < at; ++i) {
        // Continuation bytes belong to the character before them.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string WhatWasWrong(const std::string& message) {
    std::string what = message;
    // The first colon and space end the library's prefix with its error id and position.
    if (const auto at = what.find(": "); at != std::string::npos) what = what.substr(at + 2);
    if (const auto quoted = what.find("; last read"); quoted != std::string::npos) {
        what.resize(quoted);
    }
    return what;
}

}  // namespace

Json ParseJson(std::string_view text, const std::string& name) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& error) {
        throw JsonSyntaxError(name + ": " + Where(text, error.byte) + ": " +
                              WhatWasWrong(error.what()));
    }
}

Json ReadJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file does not set badbit, so it goes on to ParseJson and is reported there as a
    // syntax error.
    if (in.bad()) throw std::runtime_error("cannot read " + file.string());
    return ParseJson(text.str(), file.string());
}

std::string JsonLine(const Json& value) {
    // An indent of -1 keeps the output on one line, and the replace handler stops dump from
    // throwing on invalid UTF-8.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

const char* JsonKindName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::string:
            return "a text";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::boolean:
            return "a bool";
        default:
            return "null";
    }
}

}  // namespace platform
