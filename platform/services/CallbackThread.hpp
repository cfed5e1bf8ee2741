#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

// One worker thread that runs posted calls in order. Calls still queued when it is
// destroyed are dropped; a running one is waited for.
class CallbackThread {
  public:
    CallbackThread();
    ~CallbackThread();
    CallbackThread(const CallbackThread&) = delete;
    CallbackThread& operator=(const CallbackThread&) = delete;

    void Post(std::function<void()> call);
    // Waits until every call posted so far has run, or the time is up.
    void Drain(std::chrono::milliseconds longest);

  private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> calls_;
    bool running_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace platform
