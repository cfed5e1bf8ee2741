/*
 * Copies meshes into static GL buffers on first request and hands back the same copy afterwards.
 * Entries are keyed by mesh address and hold a weak pointer, so the cache does not keep a mesh
 * alive and can tell when an address has been reused. Prune frees the copies of dead meshes; until
 * it runs, their GL objects remain.
 */
#include "platform/gl/GpuMeshCache.hpp"

#include <vector>

#include "platform/render/MeshFaces.hpp"

namespace platform {
namespace {

GpuMesh Upload(const Mesh& mesh) {
    GpuMesh gpu;
    gpu.bounds = BoundingSphere::Of(mesh);
    gpu.flatFaces = HasFlatFaces(mesh);
    // Interleaved position and normal.
    std::vector<float> data;
    data.reserve(mesh.vertices.size() * 6);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vector3& p = mesh.vertices[i];
        const Vector3 n = VertexNormal(mesh, i);
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    glGenVertexArrays(1, &gpu.vao);
    glBindVertexArray(gpu.vao);
    glGenBuffers(1, &gpu.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // A vertex takes 24 bytes, with the position at byte 0 and the normal at byte 12.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    // Indices that point past the vertices would read outside the buffer; leave them out.
    std::vector<std::uint32_t> indices;
    indices.reserve(mesh.indices.size());
    // An incomplete last triangle is dropped: 8 indices give two triangles and leave two indices
    // unused.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        const size_t count = mesh.vertices.size();
        if (a < count && b < count && c < count) indices.insert(indices.end(), {a, b, c});
    }
    glGenBuffers(1, &gpu.indices);
    // The index buffer binding belongs to the vertex array, so it must be made while that array is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    gpu.indexCount = static_cast<GLsizei>(indices.size());
    glBindVertexArray(0);
    return gpu;
}

}  // namespace

GpuMeshCache::~GpuMeshCache() {
    for (auto& [key, entry] : entries_) Release(entry.gpu);
}

void GpuMeshCache::Release(GpuMesh& gpu) {
    glDeleteBuffers(1, &gpu.vertices);
    glDeleteBuffers(1, &gpu.indices);
    glDeleteVertexArrays(1, &gpu.vao);
    // Zeroed names make a repeated release harmless, since GL ignores deletion of name 0. Get
    // depends on this for a new entry.
    gpu = {};
}

// The mesh must not be null. The reference holds until Prune erases the entry or a new mesh at the
// same address replaces its contents.
const GpuMesh& GpuMeshCache::Get(const SharedMesh& mesh) {
    Entry& entry = entries_[mesh.get()];
    if (entry.gpu.vao == 0 || entry.source.expired()) {
        Release(entry.gpu);
        entry.gpu = Upload(*mesh);
        entry.source = mesh;
    }
    return entry.gpu;
}

void GpuMeshCache::Prune() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.source.expired()) {
            Release(it->second.gpu);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
