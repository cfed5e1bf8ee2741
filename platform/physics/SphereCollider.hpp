#pragma once

#include "platform/physics/Collider.hpp"

namespace platform {

// A ball of radius around center (object space). It scales with the largest axis of the
// object's world scale.
class SphereCollider : public Collider {
  public:
    SphereCollider() = default;
    SphereCollider(const Vector3& center, float radius) : center_(center), radius_(radius) {}

    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);
    float radius() const { return radius_; }
    void SetRadius(float radius);

  protected:
    std::unique_ptr<btCollisionShape> CreateShape() const override;
    void ApplyScale(btCollisionShape& shape, const Vector3& scale) const override;
    Vector3 ShapeOffset() const override { return center_; }

  private:
    Vector3 center_{0, 0, 0};
    float radius_ = 0.5f;
};

}  // namespace platform
