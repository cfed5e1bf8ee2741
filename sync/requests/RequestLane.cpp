#include "sync/requests/RequestLane.hpp"

#include <algorithm>

namespace DBXSync {

void RequestLane::Enter(std::uint64_t number, std::function<void()> start) {
    {
        std::lock_guard lock(_mutex);
        _state.lastEntered = std::max(_state.lastEntered.value_or(number), number);
        _changed.notify_all();
        if (_state.running) {
            _state.waiting.push_back(std::move(start));
            return;
        }
        _state.running = true;
    }
    start();
}

void RequestLane::Leave() {
    std::function<void()> next;
    {
        std::lock_guard lock(_mutex);
        _changed.notify_all();
        if (_state.waiting.empty()) {
            _state.running = false;
            return;
        }
        next = std::move(_state.waiting.front());
        _state.waiting.pop_front();
    }
    next();
}

void RequestLane::WaitUntil(const std::function<bool(const State&)>& condition) {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [&] { return condition(_state); });
}

void RequestLane::Wake() {
    std::lock_guard lock(_mutex);
    _changed.notify_all();
}

}  // namespace DBXSync
