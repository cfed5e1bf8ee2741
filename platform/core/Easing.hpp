/*
 * Maps progress to a straight or an oscillating, growing curve.
 */
#pragma once

#include <cmath>
#include <numbers>

namespace platform {

// Penner's easing curves over t in [0, 1].
struct Easing {
    static float Linear(float t) { return t; }
    static float InElastic(float t) {
        // Also clamps t; at 0 the formula alone would give about -0.0005.
        if (t <= 0) return 0;
        if (t >= 1) return 1;
        constexpr float kPeriod = 2 * std::numbers::pi_v<float> / 3;
        return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * kPeriod);
    }
};

}  // namespace platform
