#include "effects/EffectProc.hpp"

#include <algorithm>

std::shared_ptr<Effect> EffectProc::AddEffect(std::shared_ptr<Effect> fx) {
    fx->SetTargetObj(&gameObject());
    m_listEffects.push_back(fx);
    return fx;
}

std::shared_ptr<Effect> EffectProc::BackEffect() const {
    return m_listEffects.empty() ? nullptr : m_listEffects.back();
}

void EffectProc::UpdateEffects() {
    size_t i = 0;
    while (i < m_listEffects.size()) {
        // Held here: the step may clear the queue.
        std::shared_ptr<Effect> fx = m_listEffects[i];
        if (!fx->isStarted()) fx->Start();
        fx->Update();
        if (fx->IsEnd()) {
            auto it = std::find(m_listEffects.begin(), m_listEffects.end(), fx);
            if (it != m_listEffects.end()) m_listEffects.erase(it);
            continue;
        }
        if (!fx->IsNext()) break;
        ++i;
    }
}
