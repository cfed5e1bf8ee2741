#pragma once

#include <vector>

#include "platform/gl/GlProgram.hpp"
#include "platform/gl/GpuMeshCache.hpp"
#include "platform/render/Frustum.hpp"
#include "platform/render/SceneItems.hpp"

namespace platform {

// The view of one frame: matrices, the eye, and the colour far things fade into.
struct View {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 eye{0, 0, 0};
    glm::vec3 fogColor{1, 1, 1};
    float fogStart = 0;
    float fogEnd = 0;
};

// Meshes with their per-instance material colour under one soft key light and a sky
// light, fading into the fog colour with distance: opaque meshes in one instanced draw
// per mesh, translucent ones farthest first without writing depth.
class MeshPass {
  public:
    MeshPass();
    ~MeshPass();
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    // The solid meshes, writing depth.
    void DrawOpaque(const std::vector<SceneItems::Item<const MeshRenderer>>& meshes,
                    const View& view);
    // The translucent ones, farthest first, over what is drawn.
    void DrawTranslucent(const std::vector<SceneItems::Item<const MeshRenderer>>& meshes,
                         const View& view);

  private:
    struct Instance {
        glm::mat4 world;
        glm::vec4 color;
        glm::vec4 params;  // x: 1 when unlit
    };
    static Instance InstanceOf(const SceneItems::Item<const MeshRenderer>& item);
    void Begin(const View& view);
    static void End();
    // Only the instances that may show, which are all `instances` keeps: a software GL shades
    // the vertices of the others and sets up their triangles on the calling thread, to draw
    // no pixel.
    void DrawInstances(const GpuMesh& mesh, std::vector<Instance>& instances);

    GlProgram smooth_;
    GlProgram flat_;
    Frustum frustum_{glm::mat4(1.0f)};
    GpuMeshCache meshes_;
    GLuint instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    long frames_ = 0;
};

}  // namespace platform
