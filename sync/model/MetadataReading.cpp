/*
 * Reads typed values out of metadata objects without throwing for an absent or differently typed
 * member, so callers decide what a gap means.
 */
#include "sync/model/MetadataReading.hpp"

#include "sync/json/JsonPrimitives.hpp"
#include "sync/util/Unicode.hpp"

namespace DBXSync::Model {

std::optional<std::string> StringMember(const JsonObject& metadata, std::string_view key) {
    const std::optional<JsonValue> value = metadata.Find(key);
    if (!value) return std::nullopt;
    if (const auto text = value->TryGet<std::string>()) return std::string(*text);
    return std::nullopt;
}

void ReadItemFields(DBXItem& item, const JsonObject& metadata) {
    item.id = StringMember(metadata, "id");
    item.name = StringMember(metadata, "name");
    // The path comes from the lower-cased form, so that it can be compared with normalized paths,
    // as the folder tree code does. A missing key clears the field.
    item.path = StringMember(metadata, "path_lower");
}

std::optional<std::int64_t> Int64FromTextForm(const JsonValue& value) {
    std::string text;
    switch (value.Kind()) {
        case JsonKind::Int32:
            return value.Get<std::int32_t>();
        case JsonKind::Int64:
            return value.Get<std::int64_t>();
        case JsonKind::Double:
            // A cast would silently cut 12.5 to 12 and is undefined beyond the 64-bit range; going
            // through text leaves the decision to the integer parser.
            JsonDetail::AppendFloating(text, value.Get<double>(), JsonDetail::DOUBLE_DIGITS);
            break;
        case JsonKind::String:
            text = Utils::TrimWhitespace(value.Get<std::string>());
            break;
        default:
            return std::nullopt;
    }
    return JsonDetail::ParseInteger<std::int64_t>(text);
}

}  // namespace DBXSync::Model
