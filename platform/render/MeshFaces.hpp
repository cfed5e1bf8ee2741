#pragma once

#include "platform/render/Mesh.hpp"

namespace platform {

// The normal a renderer gives vertex `index`: its own, or "up" when the mesh has none.
Vector3 VertexNormal(const Mesh& mesh, size_t index);

// True when the three corners of every triangle carry the same normal, as in a mesh of flat
// faces: such a mesh can be lit once a face. Triangles with a corner past the vertices are
// not drawn, so they do not count.
bool HasFlatFaces(const Mesh& mesh);

}  // namespace platform
