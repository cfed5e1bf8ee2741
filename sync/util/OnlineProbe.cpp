/*
 * Answers online requests from one long-lived thread. IsOnlineAsync adds a request to the shared
 * list and wakes Run, which probes the page and hands the outcome to the waiting handlers. Stop
 * sets a flag, takes over the unanswered requests and cancels the probe. The mutex guards the
 * list, the flag and the last failure, and is released before handlers run, so they may call back
 * into the probe.
 */
#include "sync/util/OnlineProbe.hpp"

#include <exception>

#include "platform/core/Log.hpp"
#include "sync/util/DropboxSyncUtils.hpp"

namespace DBXSync::Utils {
namespace {

// Each handler is guarded separately, so one that throws a standard exception does not keep the
// rest from their answer.
void Answer(const std::vector<std::function<void(bool)>>& waiting, bool online) {
    for (const auto& onResult : waiting) {
        try {
            onResult(online);
        } catch (const std::exception& e) {
            platform::Log::Exception(platform::LogCategory::Sync, std::string("online probe handler: ") +
                                     e.what());
        }
    }
}

}  // namespace

OnlineProbe::OnlineProbe(OnlineProbeSettings settings)
    : _state(std::make_shared<State>(std::move(settings))),
      _thread([state = _state] { Run(state); }) {}

OnlineProbe::~OnlineProbe() {
    Stop();
}

void OnlineProbe::IsOnlineAsync(std::function<void(bool)> onResult) {
    {
        std::lock_guard lock(_state->mutex);
        if (!_state->stopping) {
            _state->waiting.push_back(std::move(onResult));
            _state->wake.notify_one();
            return;
        }
    }
    Answer({std::move(onResult)}, false);
}

std::string OnlineProbe::LastFailure() {
    std::lock_guard lock(_state->mutex);
    return _state->lastFailure;
}

// A second call, such as the destructor's after an explicit Stop, finds no thread to join and
// normally nobody waiting.
void OnlineProbe::Stop() {
    std::vector<std::function<void(bool)>> waiting;
    {
        std::lock_guard lock(_state->mutex);
        _state->stopping = true;
        waiting.swap(_state->waiting);
        _state->wake.notify_one();
    }
    // Cancelled before the join, which would otherwise last until the probe finished or timed out.
    _state->cancel.Cancel();
    if (_thread.joinable()) {
        // A handler of the probe itself may end the client; its own thread cannot join itself
        // and ends right after the handler returns.
        if (_thread.get_id() == std::this_thread::get_id()) {
            _thread.detach();
        } else {
            _thread.join();
        }
    }
    Answer(waiting, false);
}

void OnlineProbe::Run(const std::shared_ptr<State>& state) {
    // Lives as long as the thread, and with it the connection to the probe's page.
    platform::BlockingGet get;
    for (;;) {
        {
            std::unique_lock lock(state->mutex);
            // Requests stay in the list during the probe, so that Stop can still take them and
            // answer false.
            state->wake.wait(lock, [&] { return state->stopping || !state->waiting.empty(); });
            if (state->stopping) return;
        }
        const platform::BlockingGetOutcome outcome =
            get.Opens(state->settings.url,
                      std::chrono::milliseconds(DropboxSyncUtils::ONLINE_PROBE_TIMEOUT_MS),
                      state->settings.caFile, &state->cancel, state->settings.opensOn);
        std::vector<std::function<void(bool)>> waiting;
        {
            std::lock_guard lock(state->mutex);
            // Stop has already taken the waiting requests, so this outcome is dropped.
            if (state->stopping) return;
            // A later success leaves the text in place.
            if (!outcome.opened) state->lastFailure = outcome.failure;
            waiting.swap(state->waiting);
        }
        Answer(waiting, outcome.opened);
    }
}

}  // namespace DBXSync::Utils
