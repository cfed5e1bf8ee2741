#include "effects/FxMove.hpp"

void FxMove::Update() {
    platform::GameObject* target = GetTargetObj();
    if (!target) return;
    if (m_first) {
        m_first = false;
        m_fromPos = target->transform().localPosition();
    }
    target->transform().SetLocalPosition(m_fromPos + m_offset * GetCoeff());
}
