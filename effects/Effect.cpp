/*
 * Measures an effect's time from Start and turns it into progress; before Start the lifetime is 0.
 */
#include "effects/Effect.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Clock.hpp"

void Effect::Start() {
    start = true;
    timeStart = platform::Time::time();
    onStart();
}

float Effect::GetLifeTime() const {
    return start ? static_cast<float>(platform::Time::time() - timeStart) : 0.0f;
}

float Effect::GetCoeff() const {
    if (effectTime == -1) return 0;
    if (effectTime == 0) return 1;
    float t = GetLifeTime();
    // One second into a two-second effect gives sin(pi / 4), about 0.707; the clamp holds the
    // result at 1 once the time is up.
    return std::sin(std::clamp(t / effectTime, 0.0f, 1.0f) * 0.5f * std::numbers::pi_v<float>);
}

platform::GameObject* Effect::GetTargetObj() {
    if (!GetTargetObjName().empty() && target) {
        if (!subTarget) subTarget = target->FindChild(GetTargetObjName());
        return subTarget.get();
    }
    return target.get();
}
