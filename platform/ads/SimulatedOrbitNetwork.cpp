/*
 * Plays an ad network inside the game, with loading delays, missing fills, failed shows and a
 * viewer. Initialize starts a load for each placement; IsReady moves a load forward when asked.
 * Content leads to Show, which opens the overlay, and the overlay's outcome comes back through
 * Finish, which starts the next load and posts the result to the caller. Weak pointers to the
 * network let content and callbacks outlive it harmlessly.
 */
#include "platform/ads/SimulatedOrbitNetwork.hpp"

#include "platform/core/Scene.hpp"
#include "platform/services/AdActivity.hpp"
#include "platform/ads/AdOverlay.hpp"

namespace platform {
namespace {

constexpr const char* kName = "OrbitMonetization";

double Now() {
    return Scene::Current().clock().unscaledTime();
}

}  // namespace

class SimulatedOrbitNetwork::Content : public ShowAdPlacementContent {
  public:
    Content(std::weak_ptr<SimulatedOrbitNetwork*> network, std::string placement)
        : network_(std::move(network)), placement_(std::move(placement)) {}

    void Show(std::function<void(ShowResult)> finished) override {
        // Once the network is gone this does nothing, and the caller's callback is not run.
        if (auto network = network_.lock()) (*network)->Show(placement_, std::move(finished));
    }

  private:
    std::weak_ptr<SimulatedOrbitNetwork*> network_;
    std::string placement_;
};

// Mixing a constant into the seed gives this network a different draw sequence from a generator
// that uses the plain seed. The shared self_ holds only a pointer to this object, and its weak
// copies show whether the network still exists.
SimulatedOrbitNetwork::SimulatedOrbitNetwork(AdNetworkSettings settings, std::uint64_t seed,
                                             std::map<std::string, AdFormat> placements)
    : settings_(settings),
      draws_(seed ^ 0x4f72626974ULL),
      self_(std::make_shared<SimulatedOrbitNetwork*>(this)) {
    for (const auto& [id, format] : placements) placements_[id].format = format;
}

SimulatedOrbitNetwork::~SimulatedOrbitNetwork() {
    // Expires the weak pointers before the members are destroyed, so a late callback finds no
    // network instead of a half-destroyed one.
    self_.reset();
}

void SimulatedOrbitNetwork::Initialize(const std::string& /*gameId*/, bool /*testMode*/) {
    // A repeated call would restart the loads and lose ads that are ready.
    if (initialized_) return;
    initialized_ = true;
    for (auto& [id, placement] : placements_) StartLoading(id, placement);
}

void SimulatedOrbitNetwork::Report(const std::string& id, const char* what) const {
    AdActivity::Report({kName, placements_.at(id).format, id, what});
}

void SimulatedOrbitNetwork::StartLoading(const std::string& id, Placement& placement) {
    placement.state = Placement::State::Loading;
    placement.answerAt = Now() + settings_.For(placement.format).loadDelay;
    // Drawn at the start of the load, not at its answer, so the sequence of draws does not depend
    // on how the game times its queries of this load.
    placement.filled = draws_.Chance(settings_.For(placement.format).fillRate);
    Report(id, "load");
}

// The network's loading runs in the background; its state is brought up to date whenever
// the game asks.
void SimulatedOrbitNetwork::Advance(const std::string& id, Placement& placement) {
    if (placement.state != Placement::State::Loading || Now() < placement.answerAt) return;
    if (placement.filled) {
        placement.state = Placement::State::Ready;
        Report(id, "loaded");
    } else {
        Report(id, "no_fill");
        // The new delay counts from this query, not from the missed answer: with a delay of 2
        // seconds and an answer due at 12, a query at 20 puts the next answer at 22.
        StartLoading(id, placement);
    }
}

bool SimulatedOrbitNetwork::IsReady(const std::string& placementId) {
    auto it = placements_.find(placementId);
    if (it == placements_.end()) return false;
    Advance(it->first, it->second);
    return it->second.state == Placement::State::Ready;
}

std::shared_ptr<OrbitAdsNetwork::PlacementContent> SimulatedOrbitNetwork::GetPlacementContent(
    const std::string& placementId) {
    auto it = placements_.find(placementId);
    if (it == placements_.end()) return nullptr;
    // The base type stands for content that cannot be shown; the adapters' cast to the showable
    // type then gives null.
    if (!settings_.For(it->second.format).showable) return std::make_shared<PlacementContent>();
    return std::make_shared<Content>(self_, placementId);
}

void SimulatedOrbitNetwork::Show(const std::string& id, std::function<void(ShowResult)> finished) {
    // Content is created only for ids found in the map, so at() finds its entry.
    Placement& placement = placements_.at(id);
    const AdFormatSettings& settings = settings_.For(placement.format);
    // Readiness is asked again because content can be kept and shown later or twice. It comes
    // first, so no failure is drawn for an ad that is not ready. A drawn failure leaves the ad
    // ready for another try.
    if (!IsReady(id) || draws_.Chance(settings.failureRate)) {
        Finish(id, ShowResult::Failed, std::move(finished));
        return;
    }
    // Makes IsReady answer false until Finish starts the next load.
    placement.state = Placement::State::Showing;
    Report(id, "show");
    std::weak_ptr<SimulatedOrbitNetwork*> network = self_;
    AdOverlay::Callbacks callbacks;
    callbacks.ended = [network, id, finished](AdEnding ending) {
        auto alive = network.lock();
        if (!alive) return;
        // An ad closed before its impression is reported as skipped too; only a full view counts
        // as finished.
        const ShowResult result =
            ending == AdEnding::Finished ? ShowResult::Finished : ShowResult::Skipped;
        (*alive)->Finish(id, result, finished);
    };
    // An overlay torn down without an ending still gives the caller an answer. It calls either
    // this or the handler above, so the result goes out once.
    callbacks.destroyed = [network, id, finished] {
        if (auto alive = network.lock()) (*alive)->Finish(id, ShowResult::Failed, finished);
    };
    AdFormatSettings shown = settings;
    // Set on a copy, so the viewer chosen for this show does not change the network's settings.
    shown.viewer = viewers_.Next(settings.viewer);
    AdOverlay::Open(kName, id, placement.format, shown, std::move(callbacks));
}

void SimulatedOrbitNetwork::Finish(const std::string& id, ShowResult result,
                                   std::function<void(ShowResult)> finished) {
    // Indexed by the result's value, so the order must follow that of ShowResult.
    static constexpr const char* kResults[] = {"failed", "skipped", "finished"};
    Report(id, kResults[static_cast<int>(result)]);
    Placement& placement = placements_.at(id);
    // Only an ad that was on screen is used up. The load starts before the callback is posted, so
    // a callback that asks for readiness sees the new load.
    if (placement.state == Placement::State::Showing) StartLoading(id, placement);
    if (!finished) return;
    callbacks_.Post([finished, result] { finished(result); });
    // The callback runs on the network's thread as a real network's may. Waiting a moment
    // for it keeps a headless run the same frame for frame; the wait is bounded, since the
    // callback may need a lock that the caller of a show holds.
    callbacks_.Drain(std::chrono::milliseconds(500));
}

}  // namespace platform
