/*
 * Simulates an ad network whose load answers and show events pass through one shared queue. LoadAd
 * draws the outcome at once and queues it with a due time, while Show opens an overlay whose
 * callbacks queue events that are due immediately. DeliverReachNotifications, called for a scene
 * object, takes out the due entries of ads registered with that object and runs their handlers in
 * time order. An ad must therefore be registered before an answer can reach it, and until then it
 * stays in its loading phase. Settings, draws and queue sit in a State owned jointly by the
 * network and its ads.
 */
#include "platform/ads/SimulatedReachNetwork.hpp"

#include <algorithm>
#include <vector>

#include "platform/core/Scene.hpp"
#include "platform/services/AdActivity.hpp"
#include "platform/ads/AdOverlay.hpp"
#include "platform/services/ReachNotifier.hpp"

namespace platform {
namespace {

constexpr const char* kName = "Reach";

double Now() {
    return Scene::Current().clock().unscaledTime();
}

enum class Kind { Loaded, LoadFailed, Impression, Clicked, Closed, ScreenDestroyed };

class SimulatedReachAd;

struct Notification {
    double due;
    long order;
    // Weak, so a waiting notification does not keep an ad alive that its owner has let go.
    std::weak_ptr<SimulatedReachAd> ad;
    Kind kind;
    long load;  // the load request a load answer belongs to
};

}  // namespace

// Each ad holds a shared pointer to this, so it outlives the network object while ads remain. The
// queue points back only weakly, which avoids an ownership cycle.
struct SimulatedReachNetwork::State {
    State(AdNetworkSettings settings, std::uint64_t seed) : settings(settings), draws(seed) {}

    void Schedule(const std::shared_ptr<SimulatedReachAd>& ad, Kind kind, double delay,
                  long load = 0) {
        // The running number keeps entries with the same due time in the order they were queued.
        pending.push_back({Now() + delay, nextOrder++, ad, kind, load});
    }
    void Deliver(const GameObject& object);

    AdNetworkSettings settings;
    AdDraws draws;
    AdViewerTurns viewers;
    std::vector<Notification> pending;
    long nextOrder = 0;
    long liveAds = 0;
};

namespace {

// Moves from Idle through Loading to Loaded, or back to Idle without a fill, and from Loaded
// through Showing to Idle. It must be owned by a shared_ptr, because LoadAd and Show call
// shared_from_this.
class SimulatedReachAd : public ReachAd, public std::enable_shared_from_this<SimulatedReachAd> {
  public:
    SimulatedReachAd(std::shared_ptr<SimulatedReachNetwork::State> network, AdFormat format,
                     std::string placement)
        : network_(std::move(network)), format_(format), placement_(std::move(placement)) {
        ++network_->liveAds;
    }
    ~SimulatedReachAd() override { --network_->liveAds; }

    void Register(GameObject& object) override {
        const auto notifiers = object.GetComponents<ReachNotifier>();
        // One notifier per network is enough for an object, since Deliver serves every ad
        // registered there; a second ad on the same object reuses it.
        if (std::none_of(notifiers.begin(), notifiers.end(),
                         [&](const ReachNotifier* n) { return n->Serves(network_.get()); })) {
            object.AddComponent<ReachNotifier>()->SetNetwork(network_);
        }
        // Only the latest object is kept, so registering again also redirects notifications that
        // are already waiting.
        registered_ = &object;
    }

    void LoadAd() override {
        // A Loaded ad may load again; it then counts as Loading and cannot be shown until the new
        // answer arrives.
        if (disposed_ || phase_ == Phase::Loading || phase_ == Phase::Showing) return;
        phase_ = Phase::Loading;
        ++load_;
        const AdFormatSettings& settings = Settings();
        const bool filled = network_->draws.Chance(settings.fillRate);
        Report("load");
        network_->Schedule(shared_from_this(), filled ? Kind::Loaded : Kind::LoadFailed,
                           settings.loadDelay, load_);
    }

    bool Show() override {
        if (disposed_ || phase_ != Phase::Loaded) return false;
        if (network_->draws.Chance(Settings().failureRate)) {
            // A failed show uses up the loaded ad, so the next Show returns false until another
            // load has been answered.
            phase_ = Phase::Idle;
            Report("failed");
            return false;
        }
        phase_ = Phase::Showing;
        Report("show");
        // The overlay's callbacks hold the ad weakly; if it is gone by then, they do nothing.
        std::weak_ptr<SimulatedReachAd> self = shared_from_this();
        AdOverlay::Callbacks callbacks;
        callbacks.impression = [self] { Later(self, Kind::Impression); };
        callbacks.clicked = [self] { Later(self, Kind::Clicked); };
        callbacks.ended = [self](AdEnding ending) {
            // Indexed by the numeric value of AdEnding, so the entries must stay in that enum's
            // order.
            static constexpr const char* kEndings[] = {"closed", "skipped", "finished"};
            if (auto ad = self.lock()) {
                // The phase changes here, before the queued Closed event is delivered, so LoadAd
                // is accepted again from this moment.
                ad->phase_ = Phase::Idle;
                ad->Report(kEndings[static_cast<int>(ending)]);
            }
            Later(self, Kind::Closed);
        };
        callbacks.destroyed = [self] { Later(self, Kind::ScreenDestroyed); };
        // A copy, because the viewer chosen for this show must not alter the shared settings.
        AdFormatSettings shown = Settings();
        shown.viewer = network_->viewers.Next(shown.viewer);
        AdOverlay::Open(kName, placement_, format_, shown, std::move(callbacks));
        return true;
    }

    // Waiting notifications stay in the queue and are discarded by the next Deliver, whichever
    // object it runs for.
    void Dispose() override {
        disposed_ = true;
        onLoaded = nullptr;
        onLoadFailed = nullptr;
        onImpression = nullptr;
        onClicked = nullptr;
        onClosed = nullptr;
        onScreenDestroyed = nullptr;
    }

    bool Receives(const GameObject& object) const {
        return !disposed_ && registered_.get() == &object;
    }
    bool Disposed() const { return disposed_; }

    void Receive(const Notification& note) {
        // A handler may release this ad, which clears the handlers: call a copy.
        auto call = [](std::function<void()> handler) {
            if (handler) handler();
        };
        switch (note.kind) {
            case Kind::Loaded:
                if (note.load != load_) return;
                phase_ = Phase::Loaded;
                Report("loaded");
                call(onLoaded);
                break;
            case Kind::LoadFailed:
                if (note.load != load_) return;
                phase_ = Phase::Idle;
                Report("no_fill");
                if (auto handler = onLoadFailed) handler("No fill");
                break;
            case Kind::Impression:
                call(onImpression);
                break;
            case Kind::Clicked:
                call(onClicked);
                break;
            case Kind::Closed:
                call(onClosed);
                break;
            case Kind::ScreenDestroyed:
                call(onScreenDestroyed);
                break;
        }
    }

  private:
    enum class Phase { Idle, Loading, Loaded, Showing };

    static void Later(const std::weak_ptr<SimulatedReachAd>& self, Kind kind) {
        // A delay of 0 makes the event due now, yet the handler still runs from Deliver and not
        // inside the overlay's callback.
        if (auto ad = self.lock(); ad && !ad->disposed_) ad->network_->Schedule(ad, kind, 0);
    }
    const AdFormatSettings& Settings() const { return network_->settings.For(format_); }
    void Report(const char* what) const { AdActivity::Report({kName, format_, placement_, what}); }

    std::shared_ptr<SimulatedReachNetwork::State> network_;
    AdFormat format_;
    std::string placement_;
    Handle<GameObject> registered_;
    Phase phase_ = Phase::Idle;
    long load_ = 0;
    bool disposed_ = false;
};

}  // namespace

void SimulatedReachNetwork::State::Deliver(const GameObject& object) {
    const double now = Now();
    // Due entries leave the queue before any handler runs, because a handler that calls LoadAd
    // appends to pending. The shared pointers keep the batch's ads alive until the loop is over.
    std::vector<std::pair<Notification, std::shared_ptr<SimulatedReachAd>>> due;
    std::erase_if(pending, [&](const Notification& note) {
        auto ad = note.ad.lock();
        if (!ad || ad->Disposed()) return true;
        // Entries that are early or belong to another object's ads remain queued for a later call.
        if (note.due > now || !ad->Receives(object)) return false;
        due.emplace_back(note, std::move(ad));
        return true;
    });
    // Due time comes first: an answer queued at 10.0 with a delay of 2 is due at 12.0 and follows
    // a close queued at 11.5 with no delay, despite its lower order number.
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a.first.due != b.first.due ? a.first.due < b.first.due
                                          : a.first.order < b.first.order;
    });
    // A handler may release a later ad of this batch or ask for new ones.
    for (auto& [note, ad] : due) {
        if (!ad->Disposed()) ad->Receive(note);
    }
}

// State is defined only in this source file, so code that knows it just by its declaration
// delivers through this function.
void DeliverReachNotifications(SimulatedReachNetwork::State& state, const GameObject& object) {
    state.Deliver(object);
}

SimulatedReachNetwork::SimulatedReachNetwork(AdNetworkSettings settings, std::uint64_t seed)
    : state_(std::make_shared<State>(settings, seed ^ 0x5265616368ULL)) {}

SimulatedReachNetwork::~SimulatedReachNetwork() = default;

std::shared_ptr<ReachAd> SimulatedReachNetwork::CreateAd(AdFormat format,
                                                         const std::string& placementId) {
    return std::make_shared<SimulatedReachAd>(state_, format, placementId);
}

long SimulatedReachNetwork::LiveAds() const {
    return state_->liveAds;
}

size_t SimulatedReachNetwork::Pending() const {
    return state_->pending.size();
}

}  // namespace platform
