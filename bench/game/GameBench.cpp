// The game's costs on its largest road: building a 200-ring looped level, and one headless
// frame of play on it (physics and game logic, the bot at the controls).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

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

void BM_Build200Rings(benchmark::State& state) {
    Game g;
    for (auto _ : state) {
        int rings = g.game.road->Build(kLevel, SkinMan::Instance()->GetSkin(kLevel),
                                       ShapeMan::Instance()->GetShape(kLevel));
        benchmark::DoNotOptimize(rings);
        state.PauseTiming();
        g.scene.Frame(0);  // the old road goes at the end of the frame
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Build200Rings)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_PlayFrame200Rings)->Unit(benchmark::kMicrosecond)->Iterations(3000)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
