#pragma once

#include <functional>

#include "monetization/MonetizationNetwork.hpp"
#include "monetization/OrbitRewardVideo.hpp"
#include "monetization/ReachRewardVideo.hpp"

namespace MyMonetization::Core {

// Rewarded videos from both networks, in the same alternating order as interstitials
// (independently of them); the caller's callback goes to the adapter that shows.
class RewardVideoAds {
  public:
    explicit RewardVideoAds(platform::GameObject& managerObject);

    void ShowRewardVideoAd(std::function<void(bool)> success);
    bool IsRewardVideoLoaded();
    void ShowFirstOrbitRewardVideo(std::function<void(bool)> success);
    void ShowFristReachRewardVideo(std::function<void(bool)> success);
    void ChangeWhichFirstAdShow();

    MonetizationNetwork WhichFirstAdShow() const { return whichFirstAdShow; }

  private:
    OrbitRewardVideo orbitRewardVideo;
    ReachRewardVideo reachRewardVideo;
    MonetizationNetwork whichFirstAdShow = MonetizationNetwork::OrbitMonetization;
};

}  // namespace MyMonetization::Core
