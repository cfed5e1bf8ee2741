#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Moves work from worker threads to the main thread: queued actions run, in arrival order, at
// the main thread's next PerformQueuedTasks; on the main thread itself an action runs at once.
class MainThreadQueueRunner {
  public:
    MainThreadQueueRunner() = default;

    // Records the calling thread as the main thread; called once, at set-up.
    void InitFromMainThread();
    void QueueOnMainThread(std::function<void()> action);
    // Runs everything queued so far (main thread, once per frame). The lock is held only to
    // take the batch, so a worker that queues during the run does not wait: its action runs
    // at the next run. An action that fails is logged and the run goes on; no action runs
    // twice.
    void PerformQueuedTasks();
    bool HasQueuedTasks();

  private:
    std::mutex _mainThreadQueuedActionsLock;
    std::vector<std::function<void()>> _mainThreadQueuedActions;
    std::atomic<std::thread::id> _orbitThread;
};
