// Copying a ring-like template: one parent and ten pieces, each with a renderer. A level
// of 200 rings is 200 of these copies.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/Scene.hpp"
#include "platform/render/MeshRenderer.hpp"

namespace {

platform::GameObject* MakeRingTemplate(platform::Scene& scene) {
    auto mesh = std::make_shared<const platform::Mesh>();
    platform::GameObject* ring = scene.CreateObject("ring");
    ring->SetActive(false);
    for (int i = 0; i < 10; ++i) {
        platform::GameObject* piece = scene.CreateObject("piece", ring);
        piece->transform().SetLocalEulerAngles({0, 36.0f * i, 0});
        piece->AddComponent<platform::MeshRenderer>()->mesh = mesh;
    }
    return ring;
}

void BM_InstantiateRing(benchmark::State& state) {
    platform::Scene scene;
    platform::GameObject* ring = MakeRingTemplate(scene);
    platform::GameObject* road = scene.CreateObject("road");
    for (auto _ : state) {
        platform::GameObject* copy = scene.Instantiate(*ring, road);
        copy->SetActive(true);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        scene.DestroyImmediate(copy);
        scene.Frame(0.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateRing);

}  // namespace
