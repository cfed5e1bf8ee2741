/*
 * Runs posted jobs on threads that are started on demand and share one locked queue. Post queues a
 * job and may add a thread, Work takes jobs until a stop finds the queue empty, and Stop ends the
 * threads. Once stopped, Post runs the job itself, outside the lock.
 */
#include "sync/util/BackgroundWorkers.hpp"

#include <algorithm>

namespace DBXSync::Utils {

BackgroundWorkers::BackgroundWorkers(std::size_t maxThreads)
    : _maxThreads(std::max<std::size_t>(maxThreads, 1)) {}

BackgroundWorkers::~BackgroundWorkers() {
    Stop();
}

void BackgroundWorkers::Post(std::function<void()> job) {
    {
        std::lock_guard lock(_queue->lock);
        if (!_queue->stopped) {
            _queue->jobs.push_back(std::move(job));
            // With one idle worker and two queued jobs, 1 < 2 starts another thread if the limit
            // allows.
            if (_queue->idle < _queue->jobs.size() && _threads.size() < _maxThreads) {
                _threads.emplace_back(
                    [queue = _queue](std::stop_token stop) { Work(queue, std::move(stop)); });
            }
            _queue->posted.notify_one();
            return;
        }
    }
    job();
}

void BackgroundWorkers::Work(const std::shared_ptr<Queue>& queue, std::stop_token stop) {
    std::unique_lock lock(queue->lock);
    while (true) {
        ++queue->idle;
        // Jobs posted before the stop still run.
        queue->posted.wait(lock, stop, [&] { return !queue->jobs.empty(); });
        --queue->idle;
        if (queue->jobs.empty()) return;
        std::function<void()> job = std::move(queue->jobs.front());
        queue->jobs.pop_front();
        lock.unlock();
        job();
        // Frees the job's captures before locking: they may hold the last owner, whose destructor
        // calls Stop, which takes this same lock.
        job = nullptr;
        lock.lock();
    }
}

void BackgroundWorkers::Stop() {
    std::vector<std::jthread> threads;
    {
        std::lock_guard lock(_queue->lock);
        _queue->stopped = true;
        threads.swap(_threads);
    }
    // Joining happens when the local vector is destroyed, with the lock released so that workers
    // can drain the queue.
    for (std::jthread& thread : threads) {
        thread.request_stop();
        if (thread.get_id() == std::this_thread::get_id()) thread.detach();
    }
}

}  // namespace DBXSync::Utils
