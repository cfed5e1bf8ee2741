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
    std::lock_guard lock(_mainThreadQueuedActionsLock);
    for (const std::function<void()>& action : _mainThreadQueuedActions) {
        if (!action) continue;
        try {
            action();
        } catch (const std::exception& e) {
            platform::Log::Exception(std::string("[DropboxSync] queued action failed: ") +
                                     e.what());
        } catch (...) {
            platform::Log::Exception("[DropboxSync] queued action failed");
        }
    }
    _mainThreadQueuedActions.clear();
}
