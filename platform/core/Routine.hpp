#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace platform {

// Awaitables of a routine: resume in the next frame, or once this many seconds of game
// time have passed.
struct NextFrame {};
struct WaitForSeconds {
    float seconds;
};

// A C++20 coroutine that the scene resumes once per frame, after the per-frame step.
// It runs to its first wait when it is started.
class Routine {
  public:
    struct promise_type {
        double resumeAt = 0;      // game time
        long suspendedFrame = 0;  // never resumed in the frame it waited in
        std::exception_ptr failure;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitForSeconds wait);
    };
    using HandleType = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(HandleType handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Done() const { return !handle_ || handle_.done(); }
    // True when the routine waits for a later frame or a time that has not come yet.
    bool Waiting(long frame, double now) const {
        return handle_ &&
               (frame <= handle_.promise().suspendedFrame || handle_.promise().resumeAt > now);
    }
    // Resumes the routine; rethrows what escaped its body.
    void Resume();

  private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

    HandleType handle_;
};

}  // namespace platform
