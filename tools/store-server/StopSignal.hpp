#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace store {

// Raised once when the server shuts down; wakes every delayed answer.
class StopSignal {
  public:
    void Raise() {
        {
            std::lock_guard lock(mutex_);
            raised_ = true;
        }
        changed_.notify_all();
    }
    // Waits up to `duration`; false when the wait ended because of the stop.
    bool WaitFor(std::chrono::milliseconds duration) {
        std::unique_lock lock(mutex_);
        return !changed_.wait_for(lock, duration, [this] { return raised_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool raised_ = false;
};

}  // namespace store
