/*
 * Holds the behaviour of the finish and of smaller scene objects around it. Landing on the finish
 * announces the end of the level and puts a set of parts in place, while entering its trigger ends
 * fire mode. The other classes work on their own: a surface dips under the ball, an object spins
 * with the clock, and pool hands whatever touches it back to the object pool.
 */
#include "level/FinishGround.hpp"

#include "ball/Ball.hpp"
#include "ball/BallMover.hpp"
#include "platform/core/Easing.hpp"
#include "platform/core/ObjectPool.hpp"
#include "platform/core/Scene.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/services/Vibration.hpp"
#include "services/DataManager.hpp"
#include "services/GameEvents.hpp"

using platform::GameObject;

void FinishGround::OnCollisionEnter(const platform::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->GetComponent<BallMover>()) return;
    // The template also serves as a once-only flag: it is cleared below, so later contacts stop
    // here and the finish is not announced again. Without a template nothing is announced at all.
    if (!m_prefParts) return;
    GameEvents::Of(*this).finishReached.Raise();
    GameObject* parts = gameObject().scene().Instantiate(*m_prefParts, &gameObject());
    // The copy is switched on explicitly, so a template kept inactive still gives active parts.
    parts->SetActive(true);
    parts->transform().SetLocalPosition({0, 0, 0});
    m_prefParts = nullptr;
    if (DataManager::VibrateDevice()) platform::Vibration::Vibrate();
}

void FinishGround::OnTriggerEnter(platform::Collider& other) {
    auto* ball = other.gameObject().GetComponent<Ball>();
    if (ball && ball->IsFireMode()) ball->SetFireMode(false);
}

void BallWall::Start() {
    auto* own = GetComponent<platform::MeshRenderer>();
    auto* source = mat ? mat->GetComponent<platform::MeshRenderer>() : nullptr;
    if (own && source) own->material = source->material;
}

namespace {

// Two eased vertical moves, one after the other, with targets fixed at the start.
platform::Routine DipSequence(platform::Handle<GameObject> object, float down, float up) {
    for (float target : {down, up}) {
        if (!object) co_return;
        // The second leg starts from the height the first one reached, read again here.
        const float from = object->transform().position().y;
        const double start = platform::Time::time();
        for (;;) {
            co_await platform::NextFrame{};
            // The object may have been destroyed during the wait, so it is tested again before
            // use.
            if (!object) co_return;
            float t = static_cast<float>((platform::Time::time() - start) / 0.1);
            t = std::min(t, 1.0f);
            // Only the height is replaced; sideways movement from elsewhere is kept.
            platform::Vector3 p = object->transform().position();
            p.y = from + (target - from) * platform::Easing::InElastic(t);
            object->transform().SetPosition(p);
            if (t >= 1) break;
        }
    }
}

}  // namespace

void BallWall::OnTriggerEnter(platform::Collider& other) {
    // Objects with another name cause no dip.
    if (other.gameObject().name() != "Ball") return;
    const float y = transform().position().y;
    StartRoutine(DipSequence(&gameObject(), y - 0.05f, y + 0.02f));
}

void RotateSpin::Update() {
    // The angle comes from the running time and not from adding up steps, so it does not depend on
    // the frame rate. angleAxis takes radians: a speed of 2 after 3 seconds gives 6 radians.
    const float angle = static_cast<float>(platform::Time::time()) * m_speed;
    transform().SetRotation(glm::angleAxis(angle, platform::Vector3(0, 1, 0)));
}

void pool::OnCollisionEnter(const platform::Collision& collision) {
    // The other object is released, not this one, with no check of what it is.
    if (collision.gameObject) platform::ObjectPool::Release(*collision.gameObject);
}

void pool::OnTriggerEnter(platform::Collider& other) {
    platform::ObjectPool::Release(other.gameObject());
}
