#include "effects/FxRotate.hpp"

template <int Axis>
void FxRotate<Axis>::Update() {
    platform::GameObject* target = GetTargetObj();
    if (!target) return;
    platform::Vector3 angles = target->transform().localEulerAngles();
    angles[Axis] = IsEnd() ? m_to : m_from + GetCoeff() * (m_to - m_from);
    target->transform().SetLocalEulerAngles(angles);
}

template class FxRotate<0>;
template class FxRotate<1>;
template class FxRotate<2>;
