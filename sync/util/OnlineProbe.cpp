#include "sync/util/OnlineProbe.hpp"

#include <exception>

#include "platform/core/Log.hpp"
#include "sync/util/DropboxSyncUtils.hpp"

namespace DBXSync::Utils {
namespace {

void Answer(const std::vector<std::function<void(bool)>>& waiting, bool online) {
    for (const auto& onResult : waiting) {
        try {
            onResult(online);
        } catch (const std::exception& e) {
            platform::Log::Exception(std::string("[DropboxSync] online probe handler: ") +
                                     e.what());
        }
    }
}

}  // namespace

OnlineProbe::OnlineProbe(OnlineProbeSettings settings)
    : _settings(std::move(settings)), _thread([this] { Run(); }) {}

OnlineProbe::~OnlineProbe() {
    Stop();
}

void OnlineProbe::IsOnlineAsync(std::function<void(bool)> onResult) {
    {
        std::lock_guard lock(_mutex);
        if (!_stopping) {
            _waiting.push_back(std::move(onResult));
            _wake.notify_one();
            return;
        }
    }
    Answer({std::move(onResult)}, false);
}

std::string OnlineProbe::LastFailure() {
    std::lock_guard lock(_mutex);
    return _lastFailure;
}

void OnlineProbe::Stop() {
    std::vector<std::function<void(bool)>> waiting;
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        waiting.swap(_waiting);
        _wake.notify_one();
    }
    _cancel.Cancel();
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

void OnlineProbe::Run() {
    for (;;) {
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_waiting.empty(); });
            if (_stopping) return;
        }
        const platform::BlockingGetOutcome outcome = platform::BlockingGetOpens(
            _settings.url, std::chrono::milliseconds(DropboxSyncUtils::ONLINE_PROBE_TIMEOUT_MS),
            _settings.caFile, &_cancel, _settings.opensOn);
        std::vector<std::function<void(bool)>> waiting;
        {
            std::lock_guard lock(_mutex);
            if (_stopping) return;
            if (!outcome.opened) _lastFailure = outcome.failure;
            waiting.swap(_waiting);
        }
        Answer(waiting, outcome.opened);
    }
}

}  // namespace DBXSync::Utils
