#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.hpp"

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace platform {

// Vertices and triangles of a mesh collider. Immutable once made and shared between the
// colliders that use it (copies of a template share one), so that the triangle tree and the
// hull points are built once, on first use, on the main thread.
class CollisionMesh {
  public:
    // Throws std::invalid_argument unless indices come in threes and each names a vertex.
    CollisionMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices);
    ~CollisionMesh();
    CollisionMesh(const CollisionMesh&) = delete;
    CollisionMesh& operator=(const CollisionMesh&) = delete;

    static std::shared_ptr<const CollisionMesh> Make(std::vector<Vector3> vertices,
                                                     std::vector<std::uint32_t> indices);

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    size_t triangleCount() const { return indices_.size() / 3; }

    // The corners of the convex hull of the vertices.
    const std::vector<Vector3>& HullPoints() const;
    // The unscaled triangle shape with its bounding volume tree; null without triangles.
    btBvhTriangleMeshShape* TriangleShape() const;

  private:
    std::vector<Vector3> vertices_;
    std::vector<std::uint32_t> indices_;
    mutable std::vector<Vector3> hullPoints_;
    mutable std::unique_ptr<btTriangleIndexVertexArray> triangles_;
    mutable std::unique_ptr<btBvhTriangleMeshShape> triangleShape_;
};

}  // namespace platform
