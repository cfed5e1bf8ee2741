#include "platform/core/Routine.hpp"

#include "platform/core/Clock.hpp"

namespace platform {

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    resumeAt = 0;
    suspendedFrame = Time::frameCount();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds wait) {
    resumeAt = Time::time() + wait.seconds;
    suspendedFrame = Time::frameCount();
    return {};
}

void Routine::Resume() {
    if (Done()) return;
    // The body may start routines that move this wrapper; only the frame stays put.
    HandleType handle = handle_;
    handle.resume();
    if (auto failure = std::exchange(handle.promise().failure, nullptr)) {
        std::rethrow_exception(failure);
    }
}

}  // namespace platform
