/*
 * Turns one JSON element into a JsonDetail by looking up each text field by key.
 */
#include "crosspromo/JsonDetail.hpp"

namespace MyMonetization::WaveAds::Core {
namespace {

std::string Text(const DBXSync::JsonObject& object, std::string_view key) {
    const std::optional<DBXSync::JsonValue> value = object.Find(key);
    if (!value) return {};
    // TryGet hands out a view of the text, so it is copied into a string that the caller owns.
    return std::string(value->TryGet<std::string>().value_or(std::string_view()));
}

}  // namespace

std::optional<JsonDetail> JsonDetail::From(const DBXSync::JsonValue& element) {
    const std::optional<DBXSync::JsonObject> object = element.TryGet<DBXSync::JsonObject>();
    if (!object) return std::nullopt;
    // The values are matched by position and must follow the struct's field order.
    return JsonDetail{Text(*object, "game_title"), Text(*object, "android_id"),
                      Text(*object, "ios_id"), Text(*object, "video_name")};
}

}  // namespace MyMonetization::WaveAds::Core
