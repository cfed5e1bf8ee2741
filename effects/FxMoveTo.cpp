#include "effects/FxMoveTo.hpp"

void FxMoveTo::Update() {
    platform::GameObject* target = GetTargetObj();
    if (!target) return;
    platform::Transform& transform = target->transform();
    if (m_first) {
        m_first = false;
        m_fromPos = m_local ? transform.localPosition() : transform.position();
    }
    const platform::Vector3 position = m_fromPos + (m_toPos - m_fromPos) * GetCoeff();
    if (m_local) {
        transform.SetLocalPosition(position);
    } else {
        transform.SetPosition(position);
    }
}
