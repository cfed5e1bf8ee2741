/*
 * Runs posted calls one at a time on a worker thread, in the order they came. The queue and both
 * flags are shared under one mutex. wake_ tells the worker of a new call or of the stop, and idle_
 * tells Drain that nothing is queued or running.
 */
#include "platform/services/CallbackThread.hpp"

#include "platform/core/Log.hpp"

namespace platform {

// thread_ is declared last, so the mutex, conditions and queue exist before Run uses them.
CallbackThread::CallbackThread() : thread_([this] { Run(); }) {}

CallbackThread::~CallbackThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        calls_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void CallbackThread::Post(std::function<void()> call) {
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    wake_.notify_one();
}

// Calls posted during the wait prolong it, and the caller is not told when the time ran out.
void CallbackThread::Drain(std::chrono::milliseconds longest) {
    std::unique_lock lock(mutex_);
    idle_.wait_for(lock, longest, [this] { return calls_.empty() && !running_; });
}

void CallbackThread::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !calls_.empty(); });
        if (stopping_) return;
        std::function<void()> call = std::move(calls_.front());
        calls_.pop_front();
        running_ = true;
        // Released while the call runs, so that it and other threads can Post meanwhile.
        lock.unlock();
        try {
            call();
        } catch (const std::exception& error) {
            Log::Exception(LogCategory::Ads, std::string("network callback: ") + error.what());
        }
        lock.lock();
        running_ = false;
        if (calls_.empty()) idle_.notify_all();
    }
}

}  // namespace platform
