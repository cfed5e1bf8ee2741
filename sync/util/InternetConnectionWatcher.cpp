/*
 * Turns a series of probe answers into lost and recovered events. Update starts a probe at
 * intervals, and its answer reaches State::OnProbeResult, which compares it with the previous one
 * and acts only on a change. The watcher owns the state, while probes hold it weakly.
 */
#include "sync/util/InternetConnectionWatcher.hpp"

#include <mutex>
#include <vector>

#include "platform/core/Log.hpp"

namespace DBXSync::Utils {

// Shared with the probe threads. The lock is recursive because the handlers and callbacks run
// under it and may subscribe again; a callback added that way waits for the next recovery.
struct InternetConnectionWatcher::State {
    std::recursive_mutex mutex;
    bool _wasConnectedWhenCheckedLastTime = true;
    std::vector<std::function<void()>> _onInternetRecoverOnceCallbacks;
    Notification lost;
    Notification recovered;

    // Starting from online, the answers true, false, false, true raise lost once, at the second,
    // and recovered once, at the fourth.
    void OnProbeResult(bool online) {
        std::lock_guard lock(mutex);
        if (online && !_wasConnectedWhenCheckedLastTime) {
            recovered.Raise();
            std::vector<std::function<void()>> callbacks;
            // Emptying the list first makes each callback run once, and lets a callback subscribe
            // without changing the vector being walked.
            callbacks.swap(_onInternetRecoverOnceCallbacks);
            for (const auto& callback : callbacks) RunGuarded(callback);
        } else if (!online && _wasConnectedWhenCheckedLastTime) {
            lost.Raise();
        }
        _wasConnectedWhenCheckedLastTime = online;
    }

    // One failing callback must not keep the others from running.
    static void RunGuarded(const std::function<void()>& callback) {
        try {
            callback();
        } catch (const std::exception& e) {
            platform::Log::Exception(platform::LogCategory::Sync, std::string("recovery callback: ") + e.what());
        }
    }
};

InternetConnectionWatcher::InternetConnectionWatcher(ProbeStarter startProbe)
    : _startProbe(std::move(startProbe)), _state(std::make_shared<State>()) {}

InternetConnectionWatcher::~InternetConnectionWatcher() = default;

Notification& InternetConnectionWatcher::OnLostInternetConnection() {
    return _state->lost;
}

Notification& InternetConnectionWatcher::OnInternetConnectionRecovered() {
    return _state->recovered;
}

// With the start value of -1, the first probe waits until the time passes 4 seconds: at 4.0 the
// difference is exactly 5 and still returns.
void InternetConnectionWatcher::Update(float unscaledTime) {
    if (unscaledTime - _lastTimeCheckedInternetConnection <=
        INTERNET_CONNECTION_CHECK_INTERVAL_SECONDS) {
        return;
    }
    _lastTimeCheckedInternetConnection = unscaledTime;
    std::weak_ptr<State> weakState = _state;
    _startProbe([weakState](bool online) {
        // The locked pointer keeps the state alive until the handlers return, even if one of them
        // destroys the watcher.
        if (const std::shared_ptr<State> state = weakState.lock()) state->OnProbeResult(online);
    });
}

void InternetConnectionWatcher::SubscribeToInternetConnectionRecoverOnce(
    std::function<void()> callback) {
    // Waits while another thread is still running handlers or callbacks for an answer, since those
    // run under this mutex.
    std::lock_guard lock(_state->mutex);
    _state->_onInternetRecoverOnceCallbacks.push_back(std::move(callback));
}

}  // namespace DBXSync::Utils
