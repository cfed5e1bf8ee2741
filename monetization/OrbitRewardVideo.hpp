#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "platform/services/OrbitAdsNetwork.hpp"

namespace MyMonetization::Core {

// Rewarded videos of the engine maker's network. The network reports the end of a show
// on a thread of its own, possibly after this adapter is gone, so the caller's callback
// lives in state that the report keeps alive.
class OrbitRewardVideo {
  public:
    OrbitRewardVideo();

    bool IsLoaded() const;
    void ShowRewardVideoAd(std::function<void(bool)> success);
    // Any thread: true to the caller's callback when the video was finished, false when
    // it was skipped or failed.
    void HandleShowResult(platform::OrbitAdsNetwork::ShowResult result);

  private:
    struct Shared {
        std::mutex mutex;
        std::function<void(bool)> Success;
    };
    static void Report(Shared& shared, platform::OrbitAdsNetwork::ShowResult result);

    std::shared_ptr<Shared> shared_;
};

}  // namespace MyMonetization::Core
