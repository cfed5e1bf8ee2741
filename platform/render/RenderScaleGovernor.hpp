#pragma once

#include <array>
#include <cstddef>

namespace platform {

// Chooses the share of the window's width and height the 3D scene is drawn at, from the
// time each frame took: a step down when frames run late, a step up when they would still be
// early at the larger step. The two rules leave a band between them where the scale holds, so
// that it settles instead of flickering between two steps; single slow frames do not count.
class RenderScaleGovernor {
  public:
    static constexpr std::array<float, 6> kSteps{1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f};
    // Frames are judged in windows of this many, by the window's third slowest frame.
    static constexpr std::size_t kWindow = 30;
    // A window is late when that frame took more than this share of the frame budget...
    static constexpr float kLate = 0.9f;
    // ...and early when that frame, grown by the larger step's share of pixels, would still
    // take under this share.
    static constexpr float kEarly = 0.75f;
    // Early windows in a row before a step up.
    static constexpr int kEarlyWindows = 4;

    // `budget`: the seconds a frame may take (1/60 at 60 frames a second). Starts at 1.
    explicit RenderScaleGovernor(float budget);

    // Counts one frame of `seconds` (its work, without waiting for the display).
    void Add(float seconds);
    float Scale() const { return kSteps[step_]; }

  private:
    void Judge();

    float budget_;
    std::size_t step_ = 0;
    std::array<float, kWindow> window_{};
    std::size_t frames_ = 0;
    int earlyWindows_ = 0;
    // The window after a change still holds the frames of the change itself, and the first
    // window those of the start (shaders compiled, meshes uploaded).
    bool settling_ = true;
};

}  // namespace platform
