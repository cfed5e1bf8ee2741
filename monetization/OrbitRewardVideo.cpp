/*
 * Passes the result of a rewarded video from the network to the caller's callback. A show stores
 * the callback in the shared state, checks readiness and gives the network a handler that ends in
 * Report, as HandleShowResult does too. A new show replaces the stored callback even when no video
 * is ready.
 */
#include "monetization/OrbitRewardVideo.hpp"

#include "monetization/PlacementIds.hpp"

namespace MyMonetization::Core {

using ShowResult = platform::OrbitAdsNetwork::ShowResult;

OrbitRewardVideo::OrbitRewardVideo() : shared_(std::make_shared<Shared>()) {}

bool OrbitRewardVideo::IsLoaded() const {
    return platform::OrbitAdsNetwork::Main().IsReady(PlacementIds::rewardvideoID_Orbit);
}

void OrbitRewardVideo::ShowRewardVideoAd(std::function<void(bool)> success) {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->Success = std::move(success);
    }
    if (!IsLoaded()) return;
    auto content =
        platform::OrbitAdsNetwork::Main().GetPlacementContent(PlacementIds::rewardvideoID_Orbit);
    using ShowAd = platform::OrbitAdsNetwork::ShowAdPlacementContent;
    auto showable = std::dynamic_pointer_cast<ShowAd>(content);
    if (!showable) return;
    std::shared_ptr<Shared> shared = shared_;
    showable->Show([shared](ShowResult result) { Report(*shared, result); });
}

void OrbitRewardVideo::HandleShowResult(ShowResult result) {
    Report(*shared_, result);
}

void OrbitRewardVideo::Report(Shared& shared, ShowResult result) {
    std::function<void(bool)> success;
    {
        std::lock_guard lock(shared.mutex);
        // Copied under the lock but called after its release, so a callback that starts another
        // show can take the same mutex without a deadlock.
        success = shared.Success;
    }
    if (success) success(result == ShowResult::Finished);
}

}  // namespace MyMonetization::Core
