/*
 * Looks up vertex normals with a fallback, and uses that lookup to test whether triangles are
 * flat.
 */
#include "platform/render/MeshFaces.hpp"

namespace platform {

Vector3 VertexNormal(const Mesh& mesh, size_t index) {
    return index < mesh.normals.size() ? mesh.normals[index] : Vector3(0, 1, 0);
}

bool HasFlatFaces(const Mesh& mesh) {
    const size_t count = mesh.vertices.size();
    // An incomplete triple at the end is skipped.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        if (a >= count || b >= count || c >= count) continue;
        const Vector3 normal = VertexNormal(mesh, a);
        // The comparison is exact, so even slightly different normals count as smooth.
        if (VertexNormal(mesh, b) != normal || VertexNormal(mesh, c) != normal) return false;
    }
    return true;
}

}  // namespace platform
