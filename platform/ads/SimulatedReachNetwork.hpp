#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/services/AdNetworkSettings.hpp"
#include "platform/services/ReachAdsNetwork.hpp"

namespace platform {

// The second network, simulated on the engine's unscaled time. A load is answered
// loadDelay seconds later, filled with the chance fillRate; showing a loaded ad fails with
// the chance failureRate, otherwise it opens a full-screen AdOverlay. Notifications wait
// until a ReachNotifier on the scene object the ad was registered with hands them over in
// its per-frame step.
class SimulatedReachNetwork : public ReachAdsNetwork {
  public:
    SimulatedReachNetwork(AdNetworkSettings settings, std::uint64_t seed);
    ~SimulatedReachNetwork() override;

    std::shared_ptr<ReachAd> CreateAd(AdFormat format, const std::string& placementId) override;

    // Ad objects in memory, released or not.
    long LiveAds() const;
    // Notifications waiting for delivery.
    size_t Pending() const;

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace platform
