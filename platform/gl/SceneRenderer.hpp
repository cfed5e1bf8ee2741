#pragma once

#include <glm/vec2.hpp>

#include "platform/core/Scene.hpp"
#include "platform/gl/EffectsPass.hpp"
#include "platform/gl/GpuTextureCache.hpp"
#include "platform/gl/MeshPass.hpp"
#include "platform/gl/SkyPass.hpp"

namespace platform {

// Draws a scene through its first enabled camera: the sky gradient behind everything, the
// meshes, then trails, particles and sprites. Needs a current OpenGL 3.3 core or ES 3.0 context.
class SceneRenderer {
  public:
    explicit SceneRenderer(GpuTextureCache& textures);

    // Draws into the bound framebuffer, whose size is `viewport` pixels. Particles and
    // trails advance by the scene's last frame time. Without a camera only the sky's
    // default colour shows.
    void Render(const Scene& scene, glm::ivec2 viewport);

  private:
    SkyPass sky_;
    MeshPass meshes_;
    EffectsPass effects_;
    long frames_ = 0;
    GpuTextureCache& textures_;
};

// The camera's view of a viewport of that size; the fog takes the colour at the bottom
// of the sky.
View MakeView(const Camera& camera, const glm::mat4& cameraWorld, const SkyBackground* sky,
              glm::ivec2 viewport);

}  // namespace platform
