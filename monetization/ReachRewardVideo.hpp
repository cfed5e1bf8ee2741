#pragma once

#include <functional>
#include <memory>

#include "platform/core/GameObject.hpp"
#include "platform/core/Handle.hpp"
#include "platform/services/ReachAdsNetwork.hpp"

namespace MyMonetization::Core {

// Rewarded videos of the second network. The reward is earned when the network logged
// the video's impression before it was closed. As for interstitials, the ad object a load
// request replaces is released.
class ReachRewardVideo {
  public:
    explicit ReachRewardVideo(platform::GameObject& registedSceneObject);
    ~ReachRewardVideo();
    ReachRewardVideo(const ReachRewardVideo&) = delete;
    ReachRewardVideo& operator=(const ReachRewardVideo&) = delete;

    bool IsLoaded();
    bool HasLoadedAd() const { return _isLoaded; }
    void RequestRewardBasedVideo();
    void ShowRewardVideoAd(std::function<void(bool)> success);
    void DisposeRewardedVideo();

  private:
    std::shared_ptr<platform::ReachAd> rewardedVideoAd;
    std::function<void(bool)> Success;
    bool _success = false;
    platform::Handle<platform::GameObject> registedSceneObject;
    bool _isLoaded = false;
};

}  // namespace MyMonetization::Core
