#include "sync/util/MainThreadQueueRunner.hpp"

#include <exception>
#include <string>

#include "platform/core/Log.hpp"

void MainThreadQueueRunner::InitFromMainThread() {
    _orbitThread = std::this_thread::get_id();
}

void MainThreadQueueRunner::QueueOnMainThread(std::function<void()> action) {
    if (std::this_thread::get_id() == _orbitThread.load()) {
        action();
        return;
    }
    std::lock_guard lock(_mainThreadQueuedActionsLock);
    _mainThreadQueuedActions.push_back(std::move(action));
}

void MainThreadQueueRunner::PerformQueuedTasks() {
    // The batch runs outside the lock: an action may destroy what a worker is waiting in
    // QueueOnMainThread for, and that worker must not be waiting for this lock then.
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(_mainThreadQueuedActionsLock);
        batch.swap(_mainThreadQueuedActions);
    }
    for (const std::function<void()>& action : batch) {
        if (!action) continue;
        try {
            action();
        } catch (const std::exception& e) {
            platform::Log::Exception(platform::LogCategory::Sync, std::string("queued action failed: ") +
                                     e.what());
        } catch (...) {
            platform::Log::Exception(platform::LogCategory::Sync, "queued action failed");
        }
    }
}

bool MainThreadQueueRunner::HasQueuedTasks() {
    std::lock_guard lock(_mainThreadQueuedActionsLock);
    return !_mainThreadQueuedActions.empty();
}
