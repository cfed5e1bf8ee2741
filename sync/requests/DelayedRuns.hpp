#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace DBXSync {

// Runs actions after a delay on one thread of its own, started on first use. Stop runs every
// action still waiting at once, on the calling thread, told that it was cancelled, and joins.
class DelayedRuns {
  public:
    using Action = std::function<void(bool cancelled)>;

    DelayedRuns() = default;
    ~DelayedRuns();
    DelayedRuns(const DelayedRuns&) = delete;
    DelayedRuns& operator=(const DelayedRuns&) = delete;

    // After Stop, runs the action at once as cancelled.
    void Schedule(std::chrono::milliseconds delay, Action action);
    void Stop();

  private:
    using Clock = std::chrono::steady_clock;
    void Run();

    std::mutex _mutex;
    std::condition_variable _changed;
    std::multimap<Clock::time_point, Action> _waiting;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace DBXSync
