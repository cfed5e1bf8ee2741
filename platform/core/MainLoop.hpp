#pragma once

#include <atomic>
#include <functional>

#include "platform/core/Scene.hpp"

namespace platform {

// Drives a scene's frames. Headless runs and tests use a fixed frame time; the paced loop
// measures real time and sleeps to the target frame rate.
class MainLoop {
  public:
    static constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

    explicit MainLoop(Scene& scene) : scene_(scene) {}

    // Called before every frame (input).
    void SetBeforeFrame(std::function<void()> beforeFrame) {
        beforeFrame_ = std::move(beforeFrame);
    }
    // Called after every frame (rendering, tracing); returning false ends the loop.
    void SetAfterFrame(std::function<bool()> afterFrame) { afterFrame_ = std::move(afterFrame); }

    // Runs frames of a fixed length, as many as given or until stopped; returns the count.
    long RunFixed(long frames, float frameTime, const std::atomic<bool>& stop);
    // Runs real-time frames paced at the target frame rate (60 when unset) until stopped.
    long RunPaced(const std::atomic<bool>& stop);

  private:
    Scene& scene_;
    std::function<void()> beforeFrame_;
    std::function<bool()> afterFrame_;
};

}  // namespace platform
