#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/services/AdNetworkSettings.hpp"
#include "platform/services/CallbackThread.hpp"
#include "platform/services/OrbitAdsNetwork.hpp"

namespace platform {

// The engine maker's network, simulated on the engine's unscaled time. After Initialize
// every placement loads: its answer comes loadDelay seconds later, filled with the chance
// fillRate (an unfilled placement loads again). A ready placement shows a full-screen
// AdOverlay; when it ends, the placement loads again and the finish callback is run on the
// network's callback thread. A show fails (finish callback Failed, nothing shown) with the
// chance failureRate, or when the placement is not ready.
class SimulatedOrbitNetwork : public OrbitAdsNetwork {
  public:
    // placements: the placement names the game uses and the format each serves.
    SimulatedOrbitNetwork(AdNetworkSettings settings, std::uint64_t seed,
                          std::map<std::string, AdFormat> placements);
    ~SimulatedOrbitNetwork() override;

    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady(const std::string& placementId) override;
    std::shared_ptr<PlacementContent> GetPlacementContent(const std::string& placementId) override;

    bool IsInitialized() const { return initialized_; }

  private:
    struct Placement {
        AdFormat format = AdFormat::Interstitial;
        enum class State { Idle, Loading, Ready, Showing } state = State::Idle;
        double answerAt = 0;
        bool filled = false;
    };
    class Content;

    void StartLoading(const std::string& id, Placement& placement);
    void Advance(const std::string& id, Placement& placement);
    void Show(const std::string& id, std::function<void(ShowResult)> finished);
    void Finish(const std::string& id, ShowResult result, std::function<void(ShowResult)> finished);
    void Report(const std::string& id, const char* what) const;

    AdNetworkSettings settings_;
    AdDraws draws_;
    AdViewerTurns viewers_;
    std::map<std::string, Placement> placements_;
    bool initialized_ = false;
    // Shows hold this to reach the network; it is cleared when the network goes away.
    std::shared_ptr<SimulatedOrbitNetwork*> self_;
    CallbackThread callbacks_;
};

}  // namespace platform
