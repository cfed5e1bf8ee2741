#pragma once

#include <functional>

#include "monetization/ReachAdSlot.hpp"

namespace MyMonetization::Core {

// Rewarded videos of the second network. The reward is earned when the network logged the
// video's impression before it was closed.
class ReachRewardVideo {
  public:
    explicit ReachRewardVideo(platform::GameObject& registedSceneObject);

    bool IsLoaded();
    bool HasLoadedAd() const { return rewardedVideoAd.IsLoaded(); }
    void RequestRewardBasedVideo();
    void ShowRewardVideoAd(std::function<void(bool)> success);
    void DisposeRewardedVideo() { rewardedVideoAd.Dispose(); }

  private:
    std::function<void(bool)> Success;
    bool _success = false;
    ReachAdSlot rewardedVideoAd;
};

}  // namespace MyMonetization::Core
