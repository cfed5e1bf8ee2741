#pragma once

#include <condition_variable>
#include <functional>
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
// its answer. Stop ends the probe in flight and joins the thread, so nothing of it outlives
// the client.
class OnlineProbe {
  public:
    explicit OnlineProbe(OnlineProbeSettings settings);
    ~OnlineProbe();
    OnlineProbe(const OnlineProbe&) = delete;
    OnlineProbe& operator=(const OnlineProbe&) = delete;

    const OnlineProbeSettings& Settings() const { return _settings; }

    // Hands a fresh answer to `onResult` on the probe's thread. After Stop, answers false at
    // once on the caller's thread.
    void IsOnlineAsync(std::function<void(bool online)> onResult);
    // Why the last probe that failed did, in the transport's words.
    std::string LastFailure();
    // Cancels the probe in flight, answers every waiting request false on the calling thread,
    // and joins the probe's thread.
    void Stop();

  private:
    void Run();

    const OnlineProbeSettings _settings;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::vector<std::function<void(bool)>> _waiting;
    bool _stopping = false;
    std::string _lastFailure;
    platform::BlockingGetCancel _cancel;
    std::thread _thread;
};

}  // namespace DBXSync::Utils
