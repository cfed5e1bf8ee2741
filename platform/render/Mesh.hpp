#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.hpp"

namespace platform {

// Triangle geometry in object space, shared and immutable once built, so copies of an
// object share it.
struct Mesh {
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;        // one per vertex
    std::vector<std::uint32_t> indices;  // three per triangle
};

using SharedMesh = std::shared_ptr<const Mesh>;

}  // namespace platform
