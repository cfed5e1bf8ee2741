#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/BlockingGet.hpp"

namespace DBXSync::Utils {

// Where a client's online probe looks: a page over HTTP(S) and the CA file to trust for it
// (empty: the system's authorities).
struct OnlineProbeSettings {
    std::string url;
    std::string caFile;
    platform::BlockingGetStatus opensOn = platform::BlockingGetStatus::BelowFourHundred;
};

// One client's online probe. Its own thread runs one probe at a time; every request that
// arrives while a probe is in flight waits for the next one, and all waiting requests share
// its answer. Each probe is a fresh GET of the page, sent on the connection the probe before
// it left open, so that a probe costs a round trip rather than a new connection. Stop ends
// the probe in flight and joins the thread, so nothing of it outlives the client.
class OnlineProbe {
  public:
    explicit OnlineProbe(OnlineProbeSettings settings);
    ~OnlineProbe();
    OnlineProbe(const OnlineProbe&) = delete;
    OnlineProbe& operator=(const OnlineProbe&) = delete;

    const OnlineProbeSettings& Settings() const { return _state->settings; }

    // Hands a fresh answer to `onResult` on the probe's thread. After Stop, answers false at
    // once on the caller's thread.
    void IsOnlineAsync(std::function<void(bool online)> onResult);
    // Why the last probe that failed did, in the transport's words.
    std::string LastFailure();
    // Cancels the probe in flight, answers every waiting request false on the calling thread,
    // and joins the probe's thread.
    void Stop();

  private:
    // What the probe's thread uses. A handler may release the last hold on the probe's owner
    // and so destroy the probe on the probe's own thread, which then still has to finish: it
    // holds this state, never the probe.
    struct State {
        explicit State(OnlineProbeSettings settings) : settings(std::move(settings)) {}
        const OnlineProbeSettings settings;
        std::mutex mutex;
        std::condition_variable wake;
        std::vector<std::function<void(bool)>> waiting;
        bool stopping = false;
        std::string lastFailure;
        platform::BlockingGetCancel cancel;
    };

    static void Run(const std::shared_ptr<State>& state);

    const std::shared_ptr<State> _state;
    std::thread _thread;
};

}  // namespace DBXSync::Utils
