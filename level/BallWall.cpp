/*
 * Copies a material from another object at the start and plays a dip when the ball enters. The
 * trigger works out two heights from the current one and starts a routine, which then moves the
 * surface frame by frame on its own.
 */
#include "level/BallWall.hpp"

#include <algorithm>

#include "platform/core/Clock.hpp"
#include "platform/core/Easing.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/render/MeshRenderer.hpp"

using platform::GameObject;

void BallWall::Start() {
    auto* own = GetComponent<platform::MeshRenderer>();
    auto* source = mat ? mat->GetComponent<platform::MeshRenderer>() : nullptr;
    if (own && source) own->material = source->material;
}

namespace {

// Two eased vertical moves, one after the other, with targets fixed at the start.
platform::Routine DipSequence(platform::Handle<GameObject> object, float down, float up) {
    for (float target : {down, up}) {
        // The routine outlives the call that began it, so the object is tested before each use,
        // above all after a wait.
        if (!object) co_return;
        const float from = object->transform().position().y;
        const double start = platform::Time::time();
        for (;;) {
            co_await platform::NextFrame{};
            if (!object) co_return;
            float t = static_cast<float>((platform::Time::time() - start) / 0.1);
            // Each leg lasts 0.1 seconds; the cap makes a late frame end at t = 1 and not
            // overshoot.
            t = std::min(t, 1.0f);
            // The position is read anew so that only its height is overwritten.
            platform::Vector3 p = object->transform().position();
            p.y = from + (target - from) * platform::Easing::InElastic(t);
            object->transform().SetPosition(p);
            if (t >= 1) break;
        }
    }
}

}  // namespace

void BallWall::OnTriggerEnter(platform::Collider& other) {
    // The ball is known by its object's name; renaming that object would stop the dip.
    if (other.gameObject().name() != "Ball") return;
    // From height 2 the surface goes to 1.95, then to 2.02.
    const float y = transform().position().y;
    StartRoutine(DipSequence(&gameObject(), y - 0.05f, y + 0.02f));
}
