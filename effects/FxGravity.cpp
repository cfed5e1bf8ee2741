/*
 * Each step adds gravity to the velocity, then moves the target by it, until the time is up.
 */
#include "effects/FxGravity.hpp"

#include "platform/core/Clock.hpp"

void FxGravity::Update() {
    if (IsEnd()) return;
    platform::GameObject* target = GetTargetObj();
    if (!target) return;
    mVelocity += platform::Vector3(0, -0.5f, 0) * platform::Time::deltaTime();
    target->transform().SetPosition(target->transform().position() + mVelocity);
}
