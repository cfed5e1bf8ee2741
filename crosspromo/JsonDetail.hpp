#pragma once

#include <optional>
#include <string>

#include "sync/json/JsonValue.hpp"

namespace MyMonetization::WaveAds::Core {

// One element of the remote catalogue as read.
struct JsonDetail {
    std::string game_title;
    std::string android_id;
    std::string ios_id;
    std::string video_name;

    // The four keys by their exact names; other keys are ignored, and a key that is missing
    // or holds no text stays empty. None for an element that is not an object.
    static std::optional<JsonDetail> From(const DBXSync::JsonValue& element);
};

}  // namespace MyMonetization::WaveAds::Core
