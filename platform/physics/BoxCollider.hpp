#pragma once

#include "platform/physics/Collider.hpp"

namespace platform {

// A box of the given full size around center (object space), scaled with the object.
class BoxCollider : public Collider {
  public:
    BoxCollider() = default;
    BoxCollider(const Vector3& center, const Vector3& size) : center_(center), size_(size) {}

    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& size);

  protected:
    std::unique_ptr<btCollisionShape> CreateShape() const override;
    Vector3 ShapeOffset() const override { return center_; }

  private:
    Vector3 center_{0, 0, 0};
    Vector3 size_{1, 1, 1};
};

}  // namespace platform
