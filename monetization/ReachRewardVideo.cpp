/*
 * Carries a rewarded video from request to verdict: an impression sets the flag, and closing
 * releases the ad, reports the flag to the caller and requests the next video.
 */
#include "monetization/ReachRewardVideo.hpp"

#include "monetization/PlacementIds.hpp"

namespace MyMonetization::Core {

ReachRewardVideo::ReachRewardVideo(platform::GameObject& registedSceneObject)
    : rewardedVideoAd(registedSceneObject, platform::AdFormat::RewardedVideo,
                      PlacementIds::rewardvideoID_Reach) {
    RequestRewardBasedVideo();
}

bool ReachRewardVideo::IsLoaded() {
    if (!HasLoadedAd()) RequestRewardBasedVideo();
    return HasLoadedAd();
}

void ReachRewardVideo::RequestRewardBasedVideo() {
    _success = false;
    rewardedVideoAd.Load([this] { _success = true; },
                         [this] {
                             DisposeRewardedVideo();
                             // Calls a copy, so the callback may itself replace Success, and does
                             // so before the new request, which resets _success to false.
                             if (auto success = Success) success(_success);
                             RequestRewardBasedVideo();
                         });
}

void ReachRewardVideo::ShowRewardVideoAd(std::function<void(bool)> success) {
    Success = std::move(success);
    if (!rewardedVideoAd.ShowLoaded()) RequestRewardBasedVideo();
}

}  // namespace MyMonetization::Core
