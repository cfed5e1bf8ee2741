/*
 * A worker thread sleeps until the earliest action in a map ordered by due time may run, and
 * Schedule wakes it when the map changes. Run and Stop both take actions out of the map under the
 * lock, so an action goes to just one of them.
 */
#include "sync/requests/DelayedRuns.hpp"

#include <vector>

namespace DBXSync {

DelayedRuns::~DelayedRuns() {
    Stop();
}

void DelayedRuns::Schedule(std::chrono::milliseconds delay, Action action) {
    {
        std::lock_guard lock(_mutex);
        if (!_stopping) {
            _waiting.emplace(Clock::now() + delay, std::move(action));
            if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
            _changed.notify_one();
            return;
        }
    }
    action(true);
}

void DelayedRuns::Stop() {
    std::multimap<Clock::time_point, Action> waiting;
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        waiting.swap(_waiting);
        _changed.notify_one();
    }
    if (_thread.joinable()) {
        if (_thread.get_id() == std::this_thread::get_id()) {
            _thread.detach();
        } else {
            _thread.join();
        }
    }
    for (auto& [when, action] : waiting) action(true);
}

void DelayedRuns::Run() {
    std::unique_lock lock(_mutex);
    while (!_stopping) {
        if (_waiting.empty()) {
            _changed.wait(lock);
            continue;
        }
        const auto first = _waiting.begin();
        if (first->first > Clock::now()) {
            // A sooner action wakes this early, and the loop then looks up the first entry again.
            _changed.wait_until(lock, first->first);
            continue;
        }
        Action action = std::move(first->second);
        _waiting.erase(first);
        // The action may call Schedule, which takes the same mutex.
        lock.unlock();
        action(false);
        lock.lock();
    }
}

}  // namespace DBXSync
