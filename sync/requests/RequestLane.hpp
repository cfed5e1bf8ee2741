#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace DBXSync {

// Requests of one caller that run one after another: each starts the moment the one before it
// has ended, on the thread that ended it, so that a caller can probe for its next request while
// the one before is still under way and lose no time between the two. Requests enter in the
// order of their numbers.
class RequestLane {
  public:
    struct State {
        // The highest number that entered, when any did.
        std::optional<std::uint64_t> lastEntered;
        bool running = false;
        // The starts of the requests that entered and wait behind the running one.
        std::deque<std::function<void()>> waiting;

        bool Entered(std::uint64_t number) const { return lastEntered && *lastEntered >= number; }
    };

    // Runs `start` at once when no request of the lane runs, else right after the running one
    // and those that entered before this one have ended. Every request that entered calls Leave
    // once, when it has ended for good.
    void Enter(std::uint64_t number, std::function<void()> start);
    void Leave();

    // Blocks until `condition` holds. It is read under the lane's lock, after every change of
    // the lane and every Wake; whatever else it reads must change before a Wake.
    void WaitUntil(const std::function<bool(const State&)>& condition);
    void Wake();

  private:
    std::mutex _mutex;
    std::condition_variable _changed;
    State _state;
};

// Where a request stands in a lane; without a lane it starts as soon as it may.
struct LanePlace {
    std::shared_ptr<RequestLane> lane;
    std::uint64_t number = 0;
};

}  // namespace DBXSync
