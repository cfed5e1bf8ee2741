#pragma once

#include <glm/mat4x4.hpp>

#include "platform/core/Math.hpp"
#include "platform/render/Mesh.hpp"

namespace platform {

// A sphere that holds every vertex of a mesh: not the smallest one, but a sure one, cheap
// enough to find once per mesh.
struct BoundingSphere {
    Vector3 centre{0, 0, 0};
    float radius = 0;

    static BoundingSphere Of(const Mesh& mesh);
    // The sphere that holds the mesh under a world matrix (its largest scale counts).
    BoundingSphere Transformed(const glm::mat4& world) const;
};

}  // namespace platform
