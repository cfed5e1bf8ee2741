#include "crosspromo/JsonDetail.hpp"

namespace MyMonetization::WaveAds::Core {
namespace {

std::string Text(const DBXSync::JsonObject& object, std::string_view key) {
    const DBXSync::JsonValue* value = object.Find(key);
    if (!value) return {};
    const std::string* text = value->TryGet<std::string>();
    return text ? *text : std::string();
}

}  // namespace

std::optional<JsonDetail> JsonDetail::From(const DBXSync::JsonValue& element) {
    const DBXSync::JsonObject* object = element.TryGet<DBXSync::JsonObject>();
    if (!object) return std::nullopt;
    return JsonDetail{Text(*object, "game_title"), Text(*object, "android_id"),
                      Text(*object, "ios_id"), Text(*object, "video_name")};
}

}  // namespace MyMonetization::WaveAds::Core
