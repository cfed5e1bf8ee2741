#include "monetization/MainThreadDispatcher.hpp"

#include <memory>

#include "platform/core/Scene.hpp"

namespace MyMonetization {

void MainThreadDispatcher::Enqueue(platform::Routine routine) {
    // The queue holds copyable actions; the routine moves into the one that starts it.
    auto held = std::make_shared<platform::Routine>(std::move(routine));
    std::lock_guard lock(queueLock_);
    _executionQueue.push_back(
        [held](MainThreadDispatcher& dispatcher) { dispatcher.StartRoutine(std::move(*held)); });
}

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
    Enqueue(ActionWrapper(std::move(action)));
}

platform::Routine MainThreadDispatcher::ActionWrapper(std::function<void()> a) {
    a();
    co_await platform::NextFrame{};
}

void MainThreadDispatcher::Awake() {
    MainThreadDispatcher* none = nullptr;
    if (instance_.compare_exchange_strong(none, this)) {
        platform::Scene::Current().MarkSurvivor(&gameObject());
    } else {
        platform::Destroy(&gameObject());
    }
}

void MainThreadDispatcher::Update() {
    if (instance_.load() != this) return;
    std::lock_guard lock(queueLock_);
    // An action that fails ends this run; the rest wait for the next frame.
    while (!_executionQueue.empty()) {
        Action action = std::move(_executionQueue.front());
        _executionQueue.pop_front();
        action(*this);
    }
}

void MainThreadDispatcher::OnDestroy() {
    MainThreadDispatcher* self = this;
    instance_.compare_exchange_strong(self, nullptr);
}

}  // namespace MyMonetization
