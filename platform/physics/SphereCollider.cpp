/*
 * Both setters store their value and then call Reshape; the Bullet sphere is created at the
 * unscaled radius and resized by ApplyScale.
 */
#include "platform/physics/SphereCollider.hpp"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btSphereShape.h>

namespace platform {

void SphereCollider::SetCenter(const Vector3& center) {
    center_ = center;
    Reshape();
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    Reshape();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape() const {
    return std::make_unique<btSphereShape>(radius_);
}

void SphereCollider::ApplyScale(btCollisionShape& shape, const Vector3& scale) const {
    Vector3 size = glm::abs(scale);
    float largest = std::max({size.x, size.y, size.z});
    // Starting from radius_ keeps repeated calls from compounding: radius 0.5 under scale (1, -3,
    // 2) gives 1.5.
    static_cast<btSphereShape&>(shape).setUnscaledRadius(radius_ * largest);
}

}  // namespace platform
