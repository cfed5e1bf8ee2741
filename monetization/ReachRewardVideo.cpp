/*
 * Runs the load, show and close cycle of a rewarded video and tells the caller whether the reward
 * was earned. The impression handler sets _success, the close handler passes it to the stored
 * callback, and the next request clears it.
 */
#include "monetization/ReachRewardVideo.hpp"

#include "monetization/PlacementIds.hpp"

namespace MyMonetization::Core {

ReachRewardVideo::ReachRewardVideo(platform::GameObject& registedSceneObject)
    : registedSceneObject(&registedSceneObject) {
    RequestRewardBasedVideo();
}

ReachRewardVideo::~ReachRewardVideo() {
    DisposeRewardedVideo();
}

bool ReachRewardVideo::IsLoaded() {
    if (!_isLoaded) RequestRewardBasedVideo();
    return _isLoaded;
}

void ReachRewardVideo::RequestRewardBasedVideo() {
    _success = false;
    DisposeRewardedVideo();
    rewardedVideoAd = platform::ReachAdsNetwork::Main().CreateAd(platform::AdFormat::RewardedVideo,
                                                                 PlacementIds::rewardvideoID_Reach);
    if (registedSceneObject) rewardedVideoAd->Register(*registedSceneObject);
    rewardedVideoAd->onLoaded = [this] { _isLoaded = true; };
    rewardedVideoAd->onImpression = [this] { _success = true; };
    rewardedVideoAd->onClosed = [this] {
        DisposeRewardedVideo();
        // The result has to go out before the request below resets _success. The local copy keeps
        // the running function alive if the callback starts another show and so replaces Success.
        if (auto success = Success) success(_success);
        RequestRewardBasedVideo();
    };
    rewardedVideoAd->LoadAd();
}

void ReachRewardVideo::ShowRewardVideoAd(std::function<void(bool)> success) {
    Success = std::move(success);
    if (_isLoaded) {
        rewardedVideoAd->Show();
        _isLoaded = false;
    } else {
        // This only starts a load: the video is not shown by itself once it arrives, and the
        // callback is not run here.
        RequestRewardBasedVideo();
    }
}

void ReachRewardVideo::DisposeRewardedVideo() {
    if (rewardedVideoAd) rewardedVideoAd->Dispose();
    rewardedVideoAd = nullptr;
}

}  // namespace MyMonetization::Core
