#pragma once

#include <httplib.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "tools/store-server/Store.hpp"

namespace store {

enum class ArgType { String, Bool, Limit, Mode, Offset, Object, Tag };

struct ArgField {
    const char* name;
    ArgType type;
    bool required = false;
};

// Reads the JSON arguments of a call (`source` names where they came from, for messages)
// and checks them against `fields`: unknown fields, wrong types and missing fields are
// BadRequest, as is text that is not a JSON object.
Json ParseArguments(std::string_view text, std::string_view source,
                    const std::vector<ArgField>& fields);
// The same checks for a JSON object inside the arguments; `where` names it.
void CheckFields(const Json& object, const std::string& where, const std::vector<ArgField>& fields);

// Every header value must be header-safe: printable ASCII (and tab) only.
void CheckHeaderSafe(const httplib::Request& request);
// An absent Content-Type passes only when `allowMissing`.
void CheckContentType(const httplib::Request& request,
                      std::initializer_list<std::string_view> accepted, bool allowMissing);
UploadMode ParseUploadMode(const Json& arguments);
// The tag of a union argument given as "tag" or {".tag": "tag"}; empty when there is none.
std::string UnionTag(const Json& value);

}  // namespace store
