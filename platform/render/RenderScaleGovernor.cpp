#include "platform/render/RenderScaleGovernor.hpp"

#include <algorithm>
#include <functional>

namespace platform {

RenderScaleGovernor::RenderScaleGovernor(float budget) : budget_(budget) {}

void RenderScaleGovernor::Add(float seconds) {
    window_[frames_++] = seconds;
    if (frames_ < kWindow) return;
    frames_ = 0;
    if (settling_) {
        settling_ = false;
        return;
    }
    Judge();
}

void RenderScaleGovernor::Judge() {
    std::nth_element(window_.begin(), window_.begin() + 2, window_.end(), std::greater<>());
    const float slow = window_[2];
    if (slow > kLate * budget_) {
        earlyWindows_ = 0;
        if (step_ + 1 < kSteps.size()) {
            ++step_;
            settling_ = true;
        }
        return;
    }
    if (step_ == 0) return;
    // The scene's share of the frame grows with its pixels; the rest does not, so this
    // foresees the larger step a little slower than it will be.
    const float growth = kSteps[step_ - 1] * kSteps[step_ - 1] / (Scale() * Scale());
    if (slow * growth >= kEarly * budget_) {
        earlyWindows_ = 0;
        return;
    }
    if (++earlyWindows_ < kEarlyWindows) return;
    earlyWindows_ = 0;
    --step_;
    settling_ = true;
}

}  // namespace platform
