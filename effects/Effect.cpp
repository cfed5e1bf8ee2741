#include "effects/Effect.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Clock.hpp"

void Effect::Start() {
    m_start = true;
    m_timeStart = platform::Time::time();
    onStart();
}

float Effect::GetLifeTime() const {
    return m_start ? static_cast<float>(platform::Time::time() - m_timeStart) : 0.0f;
}

float Effect::GetCoeff() const {
    if (m_effectTime == -1) return 0;
    if (m_effectTime == 0) return 1;
    float t = GetLifeTime();
    return std::sin(std::clamp(t / m_effectTime, 0.0f, 1.0f) * 0.5f * std::numbers::pi_v<float>);
}

platform::GameObject* Effect::GetTargetObj() {
    if (!GetTargetObjName().empty() && m_target) {
        if (!m_subTarget) m_subTarget = m_target->FindChild(GetTargetObjName());
        return m_subTarget.get();
    }
    return m_target.get();
}
