#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/render/Mesh.hpp"

namespace platform {

// How a surface looks. Each renderer holds its own instance, so changing the colour of one
// piece leaves the others alone.
struct Material {
    Color color = Color::White();
    bool unlit = false;
    friend bool operator==(const Material&, const Material&) = default;
};

// Draws a mesh on its object's transform with its material.
class MeshRenderer : public Component {
  public:
    SharedMesh mesh;
    Material material;
};

}  // namespace platform
