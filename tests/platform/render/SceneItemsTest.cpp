/*
 * Builds a scene with one example of each thing that should or should not be drawn and checks what
 * SceneItems::Collect returns. Collected items point back to their components, so the test
 * compares addresses, and meshes also carry a world matrix.
 */
#include <gtest/gtest.h>

#include "platform/core/Scene.hpp"
#include "platform/render/Primitives.hpp"
#include "platform/render/SceneItems.hpp"

namespace {

using namespace platform;

MeshRenderer* AddMesh(GameObject* object) {
    auto* renderer = object->AddComponent<MeshRenderer>();
    renderer->mesh = Primitives::Box({1, 1, 1});
    return renderer;
}

TEST(SceneItems, CollectsWhatShowsWithWorldMatrices) {
    Scene scene;
    GameObject* parent = scene.CreateObject("parent");
    parent->transform().SetLocalPosition({1, 2, 3});
    parent->transform().SetLocalScale({2, 2, 2});
    GameObject* child = scene.CreateObject("child", parent);
    child->transform().SetLocalPosition({1, 0, 0});
    const MeshRenderer* shown = AddMesh(child);

    // Four ways not to show follow: an inactive ancestor, a disabled renderer, a renderer without
    // a mesh, and a destroyed object. Each has its own object, so a failure adds an extra entry to
    // items.meshes.
    GameObject* hidden = scene.CreateObject("hidden", parent);
    hidden->SetActive(false);
    AddMesh(scene.CreateObject("under hidden", hidden));
    AddMesh(scene.CreateObject("disabled", parent))->SetEnabled(false);
    scene.CreateObject("no mesh", parent)->AddComponent<MeshRenderer>();
    GameObject* doomed = scene.CreateObject("doomed", parent);
    AddMesh(doomed);
    scene.DestroyImmediate(doomed);

    GameObject* eye = scene.CreateObject("eye");
    eye->AddComponent<Camera>();
    eye->AddComponent<SkyBackground>();
    scene.CreateObject("second eye")->AddComponent<Camera>();
    auto* trail = scene.CreateObject("trail", child)->AddComponent<TrailRenderer>();
    auto* fire = scene.CreateObject("fire", child)->AddComponent<ParticleSystem>();

    const SceneItems items = SceneItems::Collect(scene);
    ASSERT_EQ(items.meshes.size(), 1u);
    EXPECT_EQ(items.meshes[0].component, shown);
    // Column 3 of the matrix holds the translation: the parent's {1, 2, 3} plus the child's {1, 0,
    // 0} scaled by 2 gives {3, 2, 3}.
    EXPECT_EQ(Vector3(items.meshes[0].world[3]), Vector3(3, 2, 3)) << "the parent's scale applies";
    EXPECT_EQ(items.camera, eye->GetComponent<Camera>()) << "the first camera in scene order";
    EXPECT_EQ(items.sky, eye->GetComponent<SkyBackground>());
    ASSERT_EQ(items.trails.size(), 1u);
    EXPECT_EQ(items.trails[0].component, trail);
    ASSERT_EQ(items.particles.size(), 1u);
    EXPECT_EQ(items.particles[0].component, fire);
}

}  // namespace
