#pragma once

#include <glm/mat4x4.hpp>
#include <vector>

#include "platform/core/Scene.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace platform {

// What one frame draws: every enabled renderer on an active object, with its world
// matrix, found in one walk down the scene graph.
struct SceneItems {
    template <class T>
    struct Item {
        T* component;
        glm::mat4 world;
    };
    // The first enabled camera in scene order, and the sky on its object.
    const Camera* camera = nullptr;
    glm::mat4 cameraWorld{1.0f};
    const SkyBackground* sky = nullptr;
    std::vector<Item<const MeshRenderer>> meshes;
    std::vector<Item<const SpriteRenderer>> sprites;
    std::vector<Item<ParticleSystem>> particles;
    std::vector<Item<TrailRenderer>> trails;

    static SceneItems Collect(const Scene& scene);
};

}  // namespace platform
