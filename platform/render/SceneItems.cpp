/*
 * Flattens a scene into per-type draw lists by a depth-first walk from each root, carrying world
 * matrices down. The lists follow scene order, a parent's items before its children's, and hold
 * plain pointers to the components, so use them while those components live.
 */
#include "platform/render/SceneItems.hpp"

namespace platform {
namespace {

void Walk(const GameObject& object, const glm::mat4& parentWorld, SceneItems& items) {
    // Returning here prunes the whole subtree: children of a dead or inactive object are never
    // visited.
    if (!object.IsAlive() || !object.activeSelf()) return;
    const glm::mat4 world = parentWorld * object.transform().LocalMatrix();
    for (const auto& component : object.components()) {
        if (!component->IsAlive() || !component->enabled()) continue;
        Component* c = component.get();
        if (auto* mesh = dynamic_cast<const MeshRenderer*>(c)) {
            if (mesh->mesh) items.meshes.push_back({mesh, world});
        } else if (auto* particles = dynamic_cast<ParticleSystem*>(c)) {
            items.particles.push_back({particles, world});
        } else if (auto* trail = dynamic_cast<TrailRenderer*>(c)) {
            items.trails.push_back({trail, world});
        } else if (auto* sprite = dynamic_cast<const SpriteRenderer*>(c)) {
            if (sprite->sprite) items.sprites.push_back({sprite, world});
        } else if (auto* camera = dynamic_cast<const Camera*>(c)) {
            // Later cameras are ignored, so matrix and sky both come from the first camera's
            // object.
            if (!items.camera) {
                items.camera = camera;
                items.cameraWorld = world;
                items.sky = object.GetComponent<SkyBackground>();
            }
        }
    }
    for (size_t i = 0; i < object.childCount(); ++i) Walk(*object.GetChild(i), world, items);
}

}  // namespace

SceneItems SceneItems::Collect(const Scene& scene) {
    SceneItems items;
    for (const GameObject* root : scene.Roots()) Walk(*root, glm::mat4(1.0f), items);
    return items;
}

}  // namespace platform
