/*
 * Drives a target's position, scale, rotation or active state from an effect's progress. Each
 * Update fetches the target again and does nothing without one. The moves, the scale and the
 * rotation blend between two values by GetCoeff(); FxGravity instead keeps its own velocity from
 * frame to frame, and FxTurnActive waits for IsEnd().
 */
#include "effects/FxMotion.hpp"

#include "platform/core/Clock.hpp"

using platform::GameObject;
using platform::Vector3;

void FxMove::Update() {
    GameObject* target = GetTargetObj();
    if (!target) return;
    // The start is taken once, on the first Update that finds a target; reading it each frame
    // would add the offset on top of distance already moved.
    if (first) {
        first = false;
        fromPos = target->transform().localPosition();
    }
    target->transform().SetLocalPosition(fromPos + offset * GetCoeff());
}

void FxMoveTo::Update() {
    GameObject* target = GetTargetObj();
    if (!target) return;
    platform::Transform& transform = target->transform();
    if (first) {
        first = false;
        // The start must be read in the same space that the result is written to below, or the
        // blend would mix local and world coordinates.
        fromPos = local ? transform.localPosition() : transform.position();
    }
    Vector3 position = fromPos + (toPos - fromPos) * GetCoeff();
    if (local) {
        transform.SetLocalPosition(position);
    } else {
        transform.SetPosition(position);
    }
}

void FxScale::Update() {
    if (GameObject* target = GetTargetObj()) {
        target->transform().SetLocalScale(_from + (_to - _from) * GetCoeff());
    }
}

template <int Axis>
void FxRotate<Axis>::Update() {
    GameObject* target = GetTargetObj();
    if (!target) return;
    Vector3 angles = target->transform().localEulerAngles();
    // At the end the exact target angle is written, whatever GetCoeff() gives; before it, 0 to 90
    // at 0.5 gives 45.
    angles[Axis] = IsEnd() ? _to : _from + GetCoeff() * (_to - _from);
    target->transform().SetLocalEulerAngles(angles);
}

// The template body is visible only here, so each axis in use needs its instantiation; another one
// would fail to link.
template class FxRotate<0>;
template class FxRotate<1>;
template class FxRotate<2>;

void FxGravity::Update() {
    if (IsEnd()) return;
    GameObject* target = GetTargetObj();
    if (!target) return;
    mVelocity += Vector3(0, -0.5f, 0) * platform::Time::deltaTime();
    target->transform().SetPosition(target->transform().position() + mVelocity);
}

void FxTurnActive::Update() {
    if (!IsEnd()) return;
    if (GameObject* target = GetTargetObj()) target->SetActive(_activate);
}
