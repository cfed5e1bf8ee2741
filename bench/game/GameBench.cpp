// The game's costs on its largest road: building a 200-ring looped level (beside a fixed
// reference job), and one headless frame of play on it (physics and game logic, the bot at
// the controls).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/ringfall/AutoPlayer.hpp"
#include "app/ringfall/GameScene.hpp"
#include "app/ringfall/LevelData.hpp"
#include "game/GameManager.hpp"
#include "level/RoadBuilder.hpp"
#include "level/ShapeMan.hpp"
#include "level/SkinMan.hpp"
#include "platform/core/MainLoop.hpp"
#include "platform/core/Random.hpp"
#include "platform/services/Preferences.hpp"

namespace {

// Past the scripted levels and 50 loop levels, every road has 200 rings.
constexpr int kLevel = 200;

struct Game {
    Game() : prefs(std::filesystem::temp_directory_path() / "ringfall-bench-prefs") {
        platform::Preferences::SetMain(&prefs);
        prefs.SetInt("curr_level", kLevel);
        platform::Random::SetSeed(1);
        data = LevelData::Load(std::filesystem::path(RINGFALL_ASSETS_DIR) / "levels.json");
        game = GameScene::Assemble(scene, data, RINGFALL_ASSETS_DIR);
        scene.Frame(0);
    }
    ~Game() { platform::Preferences::SetMain(nullptr); }

    platform::Preferences prefs;
    platform::Scene scene;
    LevelData data;
    GameScene game;
};

// The reference: a fixed job of the same kind as a build (small heap objects with names and
// children, linked into a tree, a matrix apiece, then freed), sized to take about as long as
// the build's 4 ms goal. Timed beside each build, it shows how busy the machine was: its
// median rises with the load, and a build_per_reference below 1 means the build was quicker
// than that job under the same load. It runs on a thread of its own, and so on a heap of its
// own: what a build leaves in the main heap must not change the reference's time, nor the
// reference's leftovers the build's.
struct ReferenceNode {
    std::string name;
    glm::mat4 world{1.0f};
    std::vector<std::unique_ptr<ReferenceNode>> children;
};

float ReferenceWorkload() {
    constexpr int kGroups = 2400;
    constexpr int kChildren = 10;
    std::minstd_rand random(7);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    ReferenceNode root;
    for (int g = 0; g < kGroups; ++g) {
        auto group = std::make_unique<ReferenceNode>();
        group->name = "group of the reference workload " + std::to_string(g);
        for (int c = 0; c < kChildren; ++c) {
            auto child = std::make_unique<ReferenceNode>();
            child->name = "child of the reference workload " + std::to_string(c);
            child->world = glm::rotate(group->world, angle(random), glm::vec3(0, 1, 0));
            group->children.push_back(std::move(child));
        }
        root.children.push_back(std::move(group));
    }
    float sum = 0;
    for (const auto& group : root.children) {
        for (const auto& child : group->children) sum += child->world[0][0];
    }
    return sum;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each iteration builds the road and then runs the reference, each timed on its own, so
// that both meet the same load; the iteration's time is the build's.
void BM_Build200Rings(benchmark::State& state) {
    Game g;
    std::vector<double> build, reference;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int rings = g.game.road->Build(kLevel, SkinMan::Instance()->GetSkin(kLevel),
                                       ShapeMan::Instance()->GetShape(kLevel));
        const auto built = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(rings);
        g.scene.Frame(0);  // the old road goes at the end of the frame
        std::thread([&reference] {
            const auto referenceStart = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(ReferenceWorkload());
            const std::chrono::duration<double, std::milli> referenceTime =
                std::chrono::steady_clock::now() - referenceStart;
            reference.push_back(referenceTime.count());
        }).join();
        const std::chrono::duration<double, std::milli> buildTime = built - start;
        build.push_back(buildTime.count());
        state.SetIterationTime(buildTime.count() / 1000);
    }
    state.counters["build_median_ms"] = Median(build);
    state.counters["reference_median_ms"] = Median(reference);
    state.counters["build_per_reference"] = Median(build) / Median(reference);
}
BENCHMARK(BM_Build200Rings)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);

void BM_PlayFrame200Rings(benchmark::State& state) {
    Game g;
    AutoPlayer bot(g.game, g.data.ball.radius, g.data.ball.orbit);
    for (auto _ : state) {
        AutoPlayer::Decision decision = bot.Step();
        if (decision.press) g.game.game->onClick(*decision.press);
        if (decision.click) g.game.buttons.at(*decision.click)->Click();
        g.scene.Frame(platform::MainLoop::kHeadlessFrameTime);
    }
}
BENCHMARK(BM_PlayFrame200Rings)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
