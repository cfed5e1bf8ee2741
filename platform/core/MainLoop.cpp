/*
 * Two loops drive Scene::Frame between the optional callbacks, one with a given frame time and one
 * with measured time. Both check the stop flag between frames, not during one.
 */
#include "platform/core/MainLoop.hpp"

#include <chrono>
#include <thread>

namespace platform {

long MainLoop::RunFixed(long frames, float frameTime, const std::atomic<bool>& stop) {
    long done = 0;
    while (done < frames && !stop.load()) {
        if (beforeFrame_) beforeFrame_();
        scene_.Frame(frameTime);
        ++done;
        // The frame is already counted here, so the one that ends the loop is part of the result.
        if (afterFrame_ && !afterFrame_()) break;
    }
    return done;
}

long MainLoop::RunPaced(const std::atomic<bool>& stop) {
    using Clock = std::chrono::steady_clock;
    long done = 0;
    auto last = Clock::now();
    while (!stop.load()) {
        int rate = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
        auto period = std::chrono::duration<double>(1.0 / rate);
        // After a slow frame this moment has already passed and the sleep returns at once.
        std::this_thread::sleep_until(last + std::chrono::duration_cast<Clock::duration>(period));
        auto now = Clock::now();
        if (beforeFrame_) beforeFrame_();
        scene_.Frame(std::chrono::duration<float>(now - last).count());
        last = now;
        ++done;
        if (afterFrame_ && !afterFrame_()) break;
    }
    return done;
}

}  // namespace platform
