#pragma once

#include <chrono>

namespace platform {

// Holds a real-time loop to the application's target frame rate (60 when unset). When the
// window's swaps already wait for the display, it only measures.
class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;

    explicit FramePacer(bool swapsArePaced);

    // Waits for the next frame's turn; returns the seconds since the previous frame began.
    float NextFrame();
    // Counts the next frame from now, as after a pause.
    void Restart();

  private:
    bool swapsPaced_;
    Clock::time_point last_;
    Clock::time_point deadline_;
};

}  // namespace platform
