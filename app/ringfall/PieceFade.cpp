#include "app/ringfall/PieceFade.hpp"

#include <algorithm>

#include "level/Figure.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/MeshRenderer.hpp"

void PieceFade::Update() {
    auto* renderer = GetComponent<platform::MeshRenderer>();
    if (!renderer) return;
    // A broken ring hands its pieces to the road; a standing piece is its ring's child.
    const platform::GameObject* parent = gameObject().parent();
    if (parent && parent->GetComponent<Figure>()) {
        looseSince_ = -1;
        return;
    }
    const double now = platform::Time::time();
    if (looseSince_ < 0) looseSince_ = now;
    const float t = static_cast<float>(now - looseSince_ - kHold) / kFade;
    renderer->material.color.a = 1 - std::clamp(t, 0.0f, 1.0f);
}
