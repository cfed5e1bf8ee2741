#pragma once

#include <random>
#include <unordered_map>
#include <vector>

#include "platform/core/Handle.hpp"
#include "platform/gl/GlProgram.hpp"
#include "platform/gl/GpuTextureCache.hpp"
#include "platform/gl/MeshPass.hpp"
#include "platform/render/ParticleSimulation.hpp"
#include "platform/render/SceneItems.hpp"

namespace platform {

// What draws after the solid meshes: trails, particles (simulated here, on game time) and
// sprites, as camera-facing textured geometry that tests depth but does not write it.
class EffectsPass {
  public:
    // World units per sprite pixel.
    static constexpr float kSpriteUnitsPerPixel = 0.01f;

    explicit EffectsPass(GpuTextureCache& textures);
    ~EffectsPass();
    EffectsPass(const EffectsPass&) = delete;
    EffectsPass& operator=(const EffectsPass&) = delete;

    // Steps the simulations by dt (game time, `now` after the step), then draws.
    void Draw(const SceneItems& items, const View& view, double now, float dt);

  private:
    struct Vertex {
        glm::vec3 position;
        glm::vec2 uv;
        glm::vec4 color;
    };
    template <class Simulation, class Component>
    struct Tracked {
        Handle<Component> owner;
        Simulation simulation;
        long seen = 0;
    };

    void Particles(const SceneItems& items, const View& view, double now, float dt);
    void Trails(const SceneItems& items, const View& view, double now);
    void Sprites(const SceneItems& items);
    void Flush(std::vector<Vertex>& vertices, GLuint texture, bool additive);

    GpuTextureCache& textures_;
    GlProgram program_;
    StreamBuffer buffer_;
    GLuint softDot_ = 0;
    std::minstd_rand random_{20240611};
    long frame_ = 0;
    std::unordered_map<const ParticleSystem*, Tracked<ParticleSimulation, ParticleSystem>>
        particles_;
    std::unordered_map<const TrailRenderer*, Tracked<TrailSimulation, TrailRenderer>> trails_;
};

}  // namespace platform
