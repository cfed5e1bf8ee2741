#include "platform/physics/MeshCollider.hpp"

#include <utility>

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

namespace platform {
namespace {

// Bullet puts a hull's margin outside its points; the default (0.04) would visibly fatten
// thin ring pieces.
constexpr btScalar kHullMargin = 0.01f;

}  // namespace

void MeshCollider::SetMesh(std::shared_ptr<const CollisionMesh> mesh) {
    // The current shape points into the old mesh's triangles until the rebuild.
    std::shared_ptr<const CollisionMesh> previous = std::exchange(mesh_, std::move(mesh));
    Reshape();
}

void MeshCollider::SetConvex(bool convex) {
    convex_ = convex;
    Reshape();
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape() const {
    if (mesh_ && convex_ && !mesh_->vertices().empty()) {
        const auto& points = mesh_->HullPoints();
        auto hull = std::make_unique<btConvexHullShape>(
            &points[0].x, static_cast<int>(points.size()), static_cast<int>(sizeof(Vector3)));
        hull->setMargin(kHullMargin);
        return hull;
    }
    if (mesh_ && !convex_ && mesh_->TriangleShape()) {
        // The scaled wrapper lets every copy share the mesh's one triangle tree.
        return std::make_unique<btScaledBvhTriangleMeshShape>(mesh_->TriangleShape(),
                                                              btVector3(1, 1, 1));
    }
    return std::make_unique<btEmptyShape>();
}

}  // namespace platform
