#pragma once

namespace platform {

// The engine's clock. Frames advance it by a measured or, in tests and headless runs, a
// fixed duration.
class Clock {
  public:
    static constexpr float kFixedDelta = 0.02f;
    // A frame longer than this is cut short, so that a stall cannot queue up physics steps.
    static constexpr float kMaximumDelta = 1.0f / 3.0f;

    void Advance(float unscaledDelta);

    double time() const { return time_; }
    float deltaTime() const { return deltaTime_; }
    double unscaledTime() const { return unscaledTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return kFixedDelta; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    long frameCount() const { return frameCount_; }

  private:
    double time_ = 0;
    double unscaledTime_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float timeScale_ = 1;
    long frameCount_ = 0;
};

// Reads the clock of the current scene.
struct Time {
    static double time();
    static float deltaTime();
    static double unscaledTime();
    static float fixedDeltaTime() { return Clock::kFixedDelta; }
    static long frameCount();
};

// Application-wide settings read by the main loop.
struct Application {
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
};

}  // namespace platform
