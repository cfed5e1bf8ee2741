#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace DBXSync::Utils {

// A few threads that run posted jobs, so that slow work on a request's answer (flushing a
// file, renaming it into place, hashing a whole copy) never holds up the HTTP layer's loop and
// the transfers it serves. Threads start with the first jobs that need them.
class BackgroundWorkers {
  public:
    explicit BackgroundWorkers(std::size_t maxThreads);
    ~BackgroundWorkers();
    BackgroundWorkers(const BackgroundWorkers&) = delete;
    BackgroundWorkers& operator=(const BackgroundWorkers&) = delete;

    void Post(std::function<void()> job);
    // Waits for the jobs already posted and ends the threads; a job posted later runs at once
    // on the poster's thread. Called from a worker (a job let go of the last owner), it leaves
    // that worker to end by itself.
    void Stop();

  private:
    // Shared with the threads, so that a worker outlives an owner destroyed by its own job.
    struct Queue {
        std::mutex lock;
        std::condition_variable_any posted;
        std::deque<std::function<void()>> jobs;
        std::size_t idle = 0;
        bool stopped = false;
    };
    static void Work(const std::shared_ptr<Queue>& queue, std::stop_token stop);

    const std::size_t _maxThreads;
    const std::shared_ptr<Queue> _queue = std::make_shared<Queue>();
    std::vector<std::jthread> _threads;
};

}  // namespace DBXSync::Utils
