/*
 * Sleeps until a deadline that advances by one period per frame, or skips the sleep when swaps are
 * paced, then returns the time since the last call.
 */
#include "platform/window/FramePacer.hpp"

#include <thread>

#include "platform/core/Clock.hpp"

namespace platform {

FramePacer::FramePacer(bool swapsArePaced)
    : swapsPaced_(swapsArePaced), last_(Clock::now()), deadline_(last_) {}

float FramePacer::NextFrame() {
    if (!swapsPaced_) {
        const int rate = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
        const auto period =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
        // Advancing from the old deadline, not from now, keeps small late wake-ups from adding up.
        deadline_ += period;
        const auto now = Clock::now();
        // After a stall, start again from now instead of racing to catch up.
        if (deadline_ < now - period) deadline_ = now;
        std::this_thread::sleep_until(deadline_);
    }
    const auto now = Clock::now();
    const float delta = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    return delta;
}

void FramePacer::Restart() {
    // Without resetting last_, a pause would come back as one long frame.
    last_ = deadline_ = Clock::now();
}

}  // namespace platform
