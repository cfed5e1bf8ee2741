#include "platform/gl/SceneRenderer.hpp"

#include <glm/gtc/matrix_transform.hpp>

namespace platform {

View MakeView(const Camera& camera, const glm::mat4& cameraWorld, const SkyBackground* sky,
              glm::ivec2 viewport) {
    View view;
    // The camera's own scale (or its parents') must not distort the view.
    glm::mat4 pose = cameraWorld;
    for (int axis = 0; axis < 3; ++axis) {
        const float length = glm::length(glm::vec3(pose[axis]));
        if (length > 0) pose[axis] /= length;
    }
    view.view = glm::inverse(pose);
    view.eye = glm::vec3(cameraWorld[3]);
    const float aspect =
        viewport.y > 0 ? static_cast<float>(viewport.x) / static_cast<float>(viewport.y) : 1.0f;
    view.projection =
        glm::perspective(glm::radians(camera.fieldOfView), aspect, camera.nearClip, camera.farClip);
    const Color bottom = sky ? sky->gradient.Evaluate(0) : SkyBackground().gradient.Evaluate(0);
    view.fogColor = {bottom.r, bottom.g, bottom.b};
    view.fogStart = camera.fogStart;
    view.fogEnd = camera.fogEnd;
    return view;
}

SceneRenderer::SceneRenderer(GpuTextureCache& textures) : effects_(textures), textures_(textures) {}

void SceneRenderer::Render(const Scene& scene, glm::ivec2 viewport) {
    glViewport(0, 0, viewport.x, viewport.y);
    glDepthMask(GL_TRUE);
    // Every pixel gets the sky or something nearer: only depth needs clearing.
    glClear(GL_DEPTH_BUFFER_BIT);
    const SceneItems items = SceneItems::Collect(scene);
    const Gradient& gradient = items.sky ? items.sky->gradient : SkyBackground().gradient;
    if (!items.camera) {
        sky_.Draw(gradient);
    } else {
        // The sky goes after the solid meshes, only where they left the far plane: fewer
        // pixels to shade.
        const View view = MakeView(*items.camera, items.cameraWorld, items.sky, viewport);
        meshes_.DrawOpaque(items.meshes, view);
        sky_.Draw(gradient);
        meshes_.DrawTranslucent(items.meshes, view);
        effects_.Draw(items, view, scene.clock().time(), scene.clock().deltaTime());
    }
    if (++frames_ % 300 == 0) textures_.Prune();
}

}  // namespace platform
