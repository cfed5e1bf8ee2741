/*
 * Sets the angle from total time rather than adding steps, so frame rate causes no drift.
 */
#include "level/RotateSpin.hpp"

#include "platform/core/Clock.hpp"
#include "platform/core/Transform.hpp"

void RotateSpin::Update() {
    const float angle = static_cast<float>(platform::Time::time()) * m_speed;
    transform().SetRotation(glm::angleAxis(angle, platform::Vector3(0, 1, 0)));
}
