// Copying a ring-like template: one parent and ten pieces, each with a mesh collider, a
// frozen rigid body and a renderer, placed and activated as the road builder does. A level of
// 200 rings is 200 of these copies.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/Scene.hpp"
#include "platform/physics/CollisionMesh.hpp"
#include "platform/physics/MeshCollider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/Primitives.hpp"

namespace {

platform::GameObject* MakeRingTemplate(platform::Scene& scene) {
    auto mesh = platform::Primitives::AnnularSector(0.34f, 1.25f, 34, -0.26f, -0.16f, 6);
    auto collision = platform::CollisionMesh::Make(mesh->vertices, mesh->indices);
    platform::GameObject* holder = scene.CreateObject("templates");
    holder->SetActive(false);
    platform::GameObject* ring = scene.CreateObject("ring", holder);
    for (int i = 0; i < 10; ++i) {
        platform::GameObject* piece = scene.CreateObject("piece", ring);
        piece->transform().SetLocalEulerAngles({0, 36.0f * i, 0});
        piece->AddComponent<platform::MeshRenderer>()->mesh = mesh;
        piece->AddComponent<platform::MeshCollider>(collision)->SetTrigger(true);
        piece->AddComponent<platform::RigidBody>()->SetConstraints(
            platform::RigidbodyConstraints::FreezeAll);
    }
    return ring;
}

// Copies the ring again and again down a road; with enterWorld the copy's pieces also enter
// the physics world, as the visible rings do at the next step.
void CopyRings(benchmark::State& state, bool enterWorld) {
    platform::Scene scene;
    platform::GameObject* ring = MakeRingTemplate(scene);
    platform::GameObject* road = scene.CreateObject("road");
    auto& world = scene.Service<platform::PhysicsWorld>();
    int index = 0;
    for (auto _ : state) {
        platform::GameObject* copy = scene.Instantiate(*ring, road);
        copy->transform().SetLocalPosition({0, -0.28f * static_cast<float>(index++ % 200), 0});
        if (enterWorld) world.AdmitArrivals();
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        world.AdmitArrivals();
        scene.DestroyImmediate(copy);
        scene.Frame(0.0f);
        state.ResumeTiming();
    }
}

void BM_InstantiateRing(benchmark::State& state) {
    CopyRings(state, false);
}
BENCHMARK(BM_InstantiateRing);

void BM_InstantiateRingIntoTheWorld(benchmark::State& state) {
    CopyRings(state, true);
}
BENCHMARK(BM_InstantiateRingIntoTheWorld);

}  // namespace
