#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/core/Component.hpp"
#include "platform/core/Routine.hpp"

namespace MyMonetization {

// Hands work from any thread to the main thread: queued actions run at the start of the
// surviving dispatcher's next per-frame step, in order; a queued routine has its first
// step run there and its later ones in later frames. The first dispatcher created
// survives scene loads; later ones destroy themselves. The queue is shared by all.
class MainThreadDispatcher : public platform::Component {
  public:
    // Any thread.
    static MainThreadDispatcher* Instance() { return instance_.load(); }

    // Any thread.
    void Enqueue(platform::Routine routine);
    void Enqueue(std::function<void()> action);
    // A routine that runs the action, waits for the next frame and ends.
    static platform::Routine ActionWrapper(std::function<void()> a);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    using Action = std::function<void(MainThreadDispatcher&)>;

    static inline std::atomic<MainThreadDispatcher*> instance_{nullptr};
    // Re-entrant: an action that runs inside Update may enqueue, and what it enqueues
    // runs in the same loop.
    static inline std::recursive_mutex queueLock_;
    static inline std::deque<Action> _executionQueue;
};

}  // namespace MyMonetization
