/*
 * Picks the network for each rewarded video and falls back to the other when the first has none.
 * The turn passes on after every show request, whether or not a video appeared. At most one
 * adapter receives the callback; when neither has a video, it is dropped without being called.
 */
#include "monetization/RewardVideoAds.hpp"

#include "monetization/AdsCoreData.hpp"
#include "monetization/InterstitialAds.hpp"

namespace MyMonetization::Core {

RewardVideoAds::RewardVideoAds(platform::GameObject& managerObject)
    : reachRewardVideo(managerObject) {}

void RewardVideoAds::ShowRewardVideoAd(std::function<void(bool)> success) {
    if (whichFirstAdShow == MonetizationNetwork::Reach) {
        ShowFristReachRewardVideo(std::move(success));
    } else if (whichFirstAdShow == MonetizationNetwork::OrbitMonetization) {
        ShowFirstOrbitRewardVideo(std::move(success));
    }
    ChangeWhichFirstAdShow();
}

bool RewardVideoAds::IsRewardVideoLoaded() {
    if (!AdsCoreData::IsAdsShow) return false;
    // A ready video here ends the query; otherwise asking the second network also makes it start a
    // load if it has none.
    if (orbitRewardVideo.IsLoaded()) return true;
    return reachRewardVideo.IsLoaded();
}

void RewardVideoAds::ShowFirstOrbitRewardVideo(std::function<void(bool)> success) {
    if (orbitRewardVideo.IsLoaded()) {
        orbitRewardVideo.ShowRewardVideoAd(std::move(success));
        return;
    }
    if (reachRewardVideo.IsLoaded()) reachRewardVideo.ShowRewardVideoAd(std::move(success));
}

void RewardVideoAds::ShowFristReachRewardVideo(std::function<void(bool)> success) {
    // Asked without starting a load, because the explicit request below does that. It prepares a
    // video for a later turn while the other network fills this one.
    if (reachRewardVideo.HasLoadedAd()) {
        reachRewardVideo.ShowRewardVideoAd(std::move(success));
        return;
    }
    reachRewardVideo.RequestRewardBasedVideo();
    if (orbitRewardVideo.IsLoaded()) orbitRewardVideo.ShowRewardVideoAd(std::move(success));
}

void RewardVideoAds::ChangeWhichFirstAdShow() {
    whichFirstAdShow = OtherNetwork(whichFirstAdShow);
}

}  // namespace MyMonetization::Core
