#pragma once

#include <memory>

#include "platform/physics/Collider.hpp"
#include "platform/physics/CollisionMesh.hpp"

namespace platform {

// A collider from mesh data: the convex hull of its vertices when convex, otherwise its
// triangles (meant for static and kinematic objects; a moving body treats them as a hollow
// surface). Without a mesh it touches nothing.
class MeshCollider : public Collider {
  public:
    MeshCollider() = default;
    explicit MeshCollider(std::shared_ptr<const CollisionMesh> mesh, bool convex = false)
        : mesh_(std::move(mesh)), convex_(convex) {}

    const std::shared_ptr<const CollisionMesh>& mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<const CollisionMesh> mesh);
    bool convex() const { return convex_; }
    void SetConvex(bool convex);

  protected:
    std::unique_ptr<btCollisionShape> CreateShape() const override;

  private:
    std::shared_ptr<const CollisionMesh> mesh_;
    bool convex_ = false;
};

}  // namespace platform
