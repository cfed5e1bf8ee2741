#pragma once

#include <string>

namespace MyMonetization::WaveAds::Core {

// One promotion that can be shown: the game and the local path of its cached video.
struct AdsDetails {
    AdsDetails() = default;
    AdsDetails(std::string gameTitle, std::string androidID, std::string iosID,
               std::string videoPath)
        : game_title(std::move(gameTitle)),
          android_id(std::move(androidID)),
          ios_id(std::move(iosID)),
          video_path(std::move(videoPath)) {}

    std::string game_title;
    std::string android_id;
    std::string ios_id;
    std::string video_path;
};

}  // namespace MyMonetization::WaveAds::Core
