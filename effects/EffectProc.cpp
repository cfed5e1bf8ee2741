/*
 * Steps the queue from its front on each update, removing finished effects and stopping after the
 * first unfinished one that does not let the next run alongside.
 */
#include "effects/EffectProc.hpp"

#include <algorithm>

std::shared_ptr<Effect> EffectProc::AddEffect(std::shared_ptr<Effect> fx) {
    fx->SetTargetObj(&gameObject());
    listEffects.push_back(fx);
    return fx;
}

std::shared_ptr<Effect> EffectProc::BackEffect() const {
    return listEffects.empty() ? nullptr : listEffects.back();
}

void EffectProc::UpdateEffects() {
    size_t i = 0;
    while (i < listEffects.size()) {
        // Held here: the step may clear the queue.
        std::shared_ptr<Effect> fx = listEffects[i];
        if (!fx->isStarted()) fx->Start();
        fx->Update();
        if (fx->IsEnd()) {
            auto it = std::find(listEffects.begin(), listEffects.end(), fx);
            if (it != listEffects.end()) listEffects.erase(it);
            // The index stays, because the effect behind the erased one has moved into its place
            // and runs in this same frame.
            continue;
        }
        if (!fx->IsNext()) break;
        ++i;
    }
}
