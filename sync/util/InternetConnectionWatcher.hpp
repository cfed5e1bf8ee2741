#pragma once

#include <functional>
#include <memory>

#include "sync/util/Notification.hpp"

namespace DBXSync::Utils {

// Probes the network every few seconds and tells when the connection is lost and when it
// comes back. Probes run on background threads of their own and may overlap; their answers
// are handled one at a time. Answers that arrive after the watcher is gone are dropped.
class InternetConnectionWatcher {
  public:
    static constexpr float INTERNET_CONNECTION_CHECK_INTERVAL_SECONDS = 5.0f;

    // Starts one probe that hands its answer to `onResult` on a thread of its own.
    using ProbeStarter = std::function<void(std::function<void(bool)> onResult)>;

    explicit InternetConnectionWatcher(ProbeStarter startProbe);
    ~InternetConnectionWatcher();
    InternetConnectionWatcher(const InternetConnectionWatcher&) = delete;
    InternetConnectionWatcher& operator=(const InternetConnectionWatcher&) = delete;

    // Raised on a probe's thread when it finds the device offline after it was online (the
    // device counts as online before the first probe) ...
    Notification& OnLostInternetConnection();
    // ... and when it finds it online after it was offline.
    Notification& OnInternetConnectionRecovered();

    // The per-frame step (main thread): starts a probe when more than the check interval has
    // passed since the last one started. `unscaledTime` is the engine's unscaled time.
    void Update(float unscaledTime);

    // Runs `callback` once, at the next recovery, on the probe's thread.
    void SubscribeToInternetConnectionRecoverOnce(std::function<void()> callback);

  private:
    struct State;

    ProbeStarter _startProbe;
    std::shared_ptr<State> _state;
    float _lastTimeCheckedInternetConnection = -1.0f;
};

}  // namespace DBXSync::Utils
