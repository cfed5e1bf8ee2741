/*
 * Converts between an object's local placement and world space by walking up the chain of parents
 * on each call; nothing is cached, so the cost grows with depth. The setters bring a world value
 * into the parent's space and store the local result. Without a parent, world and local values are
 * the same.
 */
#include "platform/core/Transform.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.hpp"

namespace platform {

const Transform* Transform::ParentTransform() const {
    GameObject* parent = owner_->parent();
    return parent ? &parent->transform() : nullptr;
}

// Scale acts first, then rotation, then translation: with scale 2, no rotation and position (5, 0,
// 0), the local point (1, 0, 0) lands at (7, 0, 0).
glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    const Transform* parent = ParentTransform();
    return parent ? parent->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

Vector3 Transform::position() const {
    const Transform* parent = ParentTransform();
    return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& world) {
    const Transform* parent = ParentTransform();
    localPosition_ = parent ? parent->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
    const Transform* parent = ParentTransform();
    return parent ? parent->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& world) {
    const Transform* parent = ParentTransform();
    localRotation_ = parent ? glm::inverse(parent->rotation()) * world : world;
}

// Multiplies axis by axis and leaves rotation out, so under a rotated child of an unevenly scaled
// parent it only approximates what the matrix does.
Vector3 Transform::lossyScale() const {
    const Transform* parent = ParentTransform();
    return parent ? parent->lossyScale() * localScale_ : localScale_;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

// Needs non-zero scales along the whole chain, since a flattened matrix has no inverse.
// SetPosition relies on this for the parent.
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(glm::inverse(LocalToWorldMatrix()) * glm::vec4(world, 1.0f));
}

void Transform::CopyLocalValues(const Transform& other) {
    localPosition_ = other.localPosition_;
    localRotation_ = other.localRotation_;
    localScale_ = other.localScale_;
}

}  // namespace platform
