#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>

#include "platform/render/BoundingSphere.hpp"
#include "platform/render/Mesh.hpp"

namespace platform {

// A mesh in GL buffers: positions at attribute 0 and normals at attribute 1 of its vertex
// array, and its triangle indices; its bounds in object space, and whether each triangle
// has one normal at all three corners.
struct GpuMesh {
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLsizei indexCount = 0;
    BoundingSphere bounds;
    bool flatFaces = false;
};

// GL copies of meshes, made on first use; a copy goes once its mesh is gone. Meshes are
// immutable once built, so a copy never needs refreshing. Needs a current GL context.
class GpuMeshCache {
  public:
    GpuMeshCache() = default;
    ~GpuMeshCache();
    GpuMeshCache(const GpuMeshCache&) = delete;
    GpuMeshCache& operator=(const GpuMeshCache&) = delete;

    const GpuMesh& Get(const SharedMesh& mesh);
    void Prune();

  private:
    struct Entry {
        std::weak_ptr<const Mesh> source;
        GpuMesh gpu;
    };
    static void Release(GpuMesh& gpu);

    std::unordered_map<const Mesh*, Entry> entries_;
};

}  // namespace platform
