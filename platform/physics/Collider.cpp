/*
 * Keeps a collider's shape and passes its changes on to the physics world. While link_.world is
 * set, the world handles a new shape or trigger flag; outside it only local state changes, and
 * Shape() builds the shape on demand.
 */
#include "platform/physics/Collider.hpp"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/physics/BulletMath.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace platform {

Collider::Link::Link() = default;
// Copies nothing: with the source's world pointer, the copy's destructor would call Leave for a
// collider that never entered.
Collider::Link::Link(const Link&) {}
Collider::Link::~Link() = default;

Collider::~Collider() {
    if (link_.world) link_.world->Leave(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (trigger_ == trigger) return;
    trigger_ = trigger;
    if (link_.world) link_.world->TriggerChanged(*this);
}

void Collider::OnEnable() {
    gameObject().scene().Service<PhysicsWorld>().Arrive(*this);
}

void Collider::OnDisable() {
    link_.arriving = false;
    if (link_.world) link_.world->Leave(*this);
}

void Collider::ApplyScale(btCollisionShape& shape, const Vector3& scale) const {
    shape.setLocalScaling(ToBullet(glm::abs(scale)));
}

void Collider::Reshape() {
    if (link_.world) {
        link_.world->Reshape(*this);
    } else {
        link_.shape.reset();
    }
}

btCollisionShape& Collider::Shape() {
    if (!link_.shape) {
        link_.shape = CreateShape();
        // A new shape is unscaled; a stale record here would make ScaleShape skip scaling it.
        link_.appliedScale = Vector3(1, 1, 1);
    }
    return *link_.shape;
}

bool Collider::ScaleShape(const Vector3& scale) {
    // A turning object's scale read back from its matrix wobbles in the last bits; rescaling
    // a hull for that would cost more than the rest of its update.
    constexpr float kTolerance = 1e-5f;
    Vector3 change = glm::abs(scale - link_.appliedScale);
    // The tolerance is relative above 1 and absolute below: a scale of 100 allows 0.001, one of
    // 0.5 allows 0.00001.
    Vector3 limit = kTolerance * glm::max(glm::abs(link_.appliedScale), Vector3(1));
    if (glm::all(glm::lessThanEqual(change, limit))) return false;
    ApplyScale(Shape(), scale);
    link_.appliedScale = scale;
    return true;
}

}  // namespace platform
