/*
 * Builds a box's Bullet shape and requests a rebuild when a parameter changes.
 */
#include "platform/physics/BoxCollider.hpp"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include "platform/physics/BulletMath.hpp"

namespace platform {

void BoxCollider::SetCenter(const Vector3& center) {
    center_ = center;
    Reshape();
}

void BoxCollider::SetSize(const Vector3& size) {
    size_ = size;
    Reshape();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape() const {
    // Bullet takes half extents: size (2, -4, 6) becomes (1, 2, 3).
    return std::make_unique<btBoxShape>(ToBullet(glm::abs(size_) * 0.5f));
}

}  // namespace platform
