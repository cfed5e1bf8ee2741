/*
 * Checks and keeps triangle data, and derives two forms from it on demand: the hull's corners and
 * a Bullet triangle shape. Const methods fill both caches without a lock, so first use must stay
 * on one thread.
 */
#include "platform/physics/CollisionMesh.hpp"

#include <stdexcept>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <LinearMath/btConvexHullComputer.h>

#include "platform/physics/BulletMath.hpp"

namespace platform {

// Bullet steps through the vertices as raw btScalar triples, so a padded Vector3 or a
// double-precision Bullet build must not compile.
static_assert(sizeof(Vector3) == 3 * sizeof(btScalar), "vertices are handed to Bullet as-is");

CollisionMesh::CollisionMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices)
    : vertices_(std::move(vertices)), indices_(std::move(indices)) {
    if (indices_.size() % 3 != 0) {
        throw std::invalid_argument("collision mesh: the index count is not a multiple of 3");
    }
    for (std::uint32_t index : indices_) {
        if (index >= vertices_.size()) {
            throw std::invalid_argument("collision mesh: an index names no vertex");
        }
    }
}

CollisionMesh::~CollisionMesh() = default;

std::shared_ptr<const CollisionMesh> CollisionMesh::Make(std::vector<Vector3> vertices,
                                                         std::vector<std::uint32_t> indices) {
    return std::make_shared<const CollisionMesh>(std::move(vertices), std::move(indices));
}

const std::vector<Vector3>& CollisionMesh::HullPoints() const {
    // An empty list means "not built yet". Input with vertices always leaves it filled, so the
    // hull is computed once.
    if (hullPoints_.empty() && !vertices_.empty()) {
        btConvexHullComputer hull;
        // The two zeros ask for no shrinking, so the hull keeps its full extent.
        hull.compute(&vertices_[0].x, sizeof(Vector3), static_cast<int>(vertices_.size()), 0, 0);
        for (int i = 0; i < hull.vertices.size(); ++i) {
            hullPoints_.push_back(FromBullet(hull.vertices[i]));
        }
        // Flat or degenerate input has no hull; its points still make a usable shape.
        if (hullPoints_.empty()) hullPoints_ = vertices_;
    }
    return hullPoints_;
}

btBvhTriangleMeshShape* CollisionMesh::TriangleShape() const {
    // A triangle implies at least one vertex, since the constructor checked each index; that makes
    // &vertices_[0] valid below.
    if (!triangleShape_ && triangleCount() > 0) {
        // Bullet reads the arrays through non-const pointers but never writes them here.
        triangles_ = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(triangleCount()),
            reinterpret_cast<int*>(const_cast<std::uint32_t*>(indices_.data())),
            static_cast<int>(3 * sizeof(std::uint32_t)), static_cast<int>(vertices_.size()),
            const_cast<btScalar*>(&vertices_[0].x), static_cast<int>(sizeof(Vector3)));
        // The shape refers to the array instead of copying it. triangles_ is declared before
        // triangleShape_ and therefore destroyed after it.
        triangleShape_ = std::make_unique<btBvhTriangleMeshShape>(triangles_.get(), true);
    }
    return triangleShape_.get();
}

}  // namespace platform
