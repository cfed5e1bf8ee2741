#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sync/json/JsonValue.hpp"

namespace DBXSync::JsonDetail {

enum class StandardRoot {
    Any,     // the untyped value
    Object,  // a JsonObject asked for: the document must be an object; empty keys are skipped
    Array,   // a JsonArray asked for: the document must be an array
};

// Reads a document that keeps to plain standard JSON (white space only between tokens, no
// empty elements, no repeated keys, literals and numbers followed by a separator) in one pass
// over its bytes, straight into the untyped value. Gives nothing for any other document, which
// the rule-by-rule reader then reads; on the documents this one takes, both give the same value.
std::optional<JsonValue> ReadStandard(std::string_view json, StandardRoot root);
// The same, keeping `json` as the document's text (taken from it only when read).
std::optional<JsonValue> ReadStandardInPlace(std::string& json, StandardRoot root);

}  // namespace DBXSync::JsonDetail
