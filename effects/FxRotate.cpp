/*
 * Blends one Euler angle by the effect's progress and writes the exact end value once the effect
 * is over.
 */
#include "effects/FxRotate.hpp"

template <int Axis>
void FxRotate<Axis>::Update() {
    platform::GameObject* target = GetTargetObj();
    if (!target) return;
    platform::Vector3 angles = target->transform().localEulerAngles();
    angles[Axis] = IsEnd() ? _to : _from + GetCoeff() * (_to - _from);
    target->transform().SetLocalEulerAngles(angles);
}

// Each axis in use needs its instantiation here, where the template body is visible, or linking
// fails.
template class FxRotate<0>;
template class FxRotate<1>;
template class FxRotate<2>;
