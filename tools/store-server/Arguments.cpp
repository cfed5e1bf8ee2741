/*
 * Checks what a call brings in its JSON arguments and headers, and throws BadRequest at the first
 * thing that does not fit. ParseArguments turns text into a JSON object and passes it to
 * CheckFields, which compares it with a table of ArgField entries. That table check looks only at
 * the outer shape of union values, so ParseUploadMode and UnionTag take them apart afterwards. No
 * function here keeps state between calls.
 */
#include "tools/store-server/Arguments.hpp"

#include <algorithm>
#include <cctype>

#include "tools/store-server/ApiError.hpp"

namespace store {
namespace {

constexpr std::size_t kMaxListLimit = 2000;

// Mode and Tag pass as soon as the value is a string or an object; whether the tag is a known one
// is left to whoever reads the union.
bool Matches(const Json& value, ArgType type) {
    switch (type) {
        case ArgType::String:
            return value.is_string();
        case ArgType::Bool:
            return value.is_boolean();
        case ArgType::Limit:
            // The type test comes first so that get() runs only on a non-negative integer: 2000
            // passes, while 0, 2001, -1 and 5.0 are refused.
            return value.is_number_unsigned() && value.get<std::size_t>() >= 1 &&
                   value.get<std::size_t>() <= kMaxListLimit;
        case ArgType::Mode:
        case ArgType::Tag:
            return value.is_string() || value.is_object();
        case ArgType::Offset:
            // The JSON parser stores an integer too large for 64 bits as a floating-point number,
            // so it fails here instead of wrapping round.
            return value.is_number_unsigned();
        case ArgType::Object:
            return value.is_object();
    }
    return false;
}

const char* TypeName(ArgType type) {
    switch (type) {
        case ArgType::String:
            return "string";
        case ArgType::Bool:
            return "boolean";
        case ArgType::Limit:
            return "integer from 1 to 2000";
        case ArgType::Mode:
            return "write mode";
        case ArgType::Offset:
            return "unsigned 64-bit integer";
        case ArgType::Object:
            return "object";
        case ArgType::Tag:
            return "union tag";
    }
    return "?";
}

std::string Lowered(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char may hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

}  // namespace

Json ParseArguments(std::string_view text, std::string_view source,
                    const std::vector<ArgField>& fields) {
    const std::string where(source);
    // With exceptions turned off, malformed text gives a discarded value, so the failure becomes a
    // BadRequest instead of a parse exception.
    Json arguments = Json::parse(text, nullptr, false);
    if (arguments.is_discarded()) throw BadRequest(where + ": could not decode input as JSON");
    if (!arguments.is_object()) throw BadRequest(where + ": expected a JSON object");
    CheckFields(arguments, where, fields);
    return arguments;
}

void CheckFields(const Json& arguments, const std::string& where,
                 const std::vector<ArgField>& fields) {
    // Fields that are present are checked before absent ones, so a call with both an unknown and a
    // missing field hears about the unknown one. An explicit null matches no ArgType and is
    // refused even for an optional field.
    for (const auto& [key, value] : arguments.items()) {
        const auto field = std::find_if(fields.begin(), fields.end(),
                                        [&key = key](const ArgField& s) { return key == s.name; });
        if (field == fields.end()) throw BadRequest(where + ": unknown field '" + key + "'");
        if (!Matches(value, field->type)) {
            throw BadRequest(where + ": '" + key + "': expected " + TypeName(field->type));
        }
    }
    for (const auto& field : fields) {
        if (field.required && !arguments.contains(field.name)) {
            throw BadRequest(where + ": missing required field '" + field.name + "'");
        }
    }
}

void CheckHeaderSafe(const httplib::Request& request) {
    for (const auto& [name, value] : request.headers) {
        // Reading the bytes as unsigned char puts UTF-8 bytes above 0x7F, where a signed char
        // would make them negative. An empty value passes.
        const bool safe = std::all_of(value.begin(), value.end(), [](unsigned char c) {
            return c == '\t' || (c >= 0x20 && c < 0x7F);
        });
        if (!safe) {
            throw BadRequest("HTTP header \"" + name +
                             "\": holds characters that are not header-safe; characters 0x7F "
                             "and above must be written as \\u escapes");
        }
    }
}

void CheckContentType(const httplib::Request& request,
                      std::initializer_list<std::string_view> accepted, bool allowMissing) {
    if (!request.has_header("Content-Type") && allowMissing) return;
    const std::string given = request.get_header_value("Content-Type");
    const std::string lower = Lowered(given);
    // The whole value is compared, parameters included, so "text/plain; charset=utf-8" passes only
    // if listed in that form. Entries of `accepted` must be lower-case, since only the given value
    // is lowered.
    if (std::find(accepted.begin(), accepted.end(), lower) != accepted.end()) return;
    std::string expected;
    for (const auto& type : accepted) {
        expected += (expected.empty() ? "\"" : ", \"") + std::string(type) + "\"";
    }
    throw BadRequest("Bad HTTP \"Content-Type\" header: \"" + given + "\".  Expecting one of " +
                     expected + ".");
}

UploadMode ParseUploadMode(const Json& arguments) {
    UploadMode mode;
    // The const operator[] below must not be used with an absent key, so this test has to come
    // first. An untouched UploadMode stands for "add".
    if (!arguments.contains("mode")) return mode;
    const Json& given = arguments["mode"];
    const std::string tag = UnionTag(given);
    if (tag == "add") return mode;
    if (tag == "overwrite") {
        mode.kind = UploadMode::Kind::Overwrite;
        return mode;
    }
    // The bare string "update" carries no revision and so ends in the error below, as does an
    // object whose "update" member is not a string.
    if (tag == "update" && given.is_object() && given.contains("update") &&
        given["update"].is_string()) {
        mode.kind = UploadMode::Kind::Update;
        mode.rev = given["update"].get<std::string>();
        return mode;
    }
    throw BadRequest(
        "HTTP header \"Dropbox-API-Arg\": 'mode': expected \"add\", \"overwrite\" "
        "or {\".tag\": \"update\", \"update\": REV}");
}

std::string UnionTag(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_object() && value.contains(".tag") && value[".tag"].is_string()) {
        return value[".tag"].get<std::string>();
    }
    return "";
}

}  // namespace store
