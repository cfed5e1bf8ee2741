#include "effects/FxScale.hpp"

void FxScale::Update() {
    if (platform::GameObject* target = GetTargetObj()) {
        target->transform().SetLocalScale(m_from + (m_to - m_from) * GetCoeff());
    }
}
