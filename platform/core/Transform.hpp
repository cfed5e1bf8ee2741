#pragma once

#include <glm/mat4x4.hpp>

#include "platform/core/Math.hpp"

namespace platform {

class GameObject;

// The spatial part of a scene object: local position, rotation and scale relative to the
// parent object. World values are derived on demand from the chain of parents.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }

    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& value) { localPosition_ = value; }
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& value) { localRotation_ = value; }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& value) { localScale_ = value; }

    Vector3 localEulerAngles() const { return QuaternionToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vector3& degrees) {
        localRotation_ = EulerToQuaternion(degrees);
    }

    Vector3 position() const;
    void SetPosition(const Vector3& world);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& world);
    Vector3 eulerAngles() const { return QuaternionToEuler(rotation()); }
    Vector3 lossyScale() const;

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorldMatrix() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;

    // Copies the local values of another transform (the owner stays).
    void CopyLocalValues(const Transform& other);

  private:
    const Transform* ParentTransform() const;

    GameObject* owner_;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
};

}  // namespace platform
