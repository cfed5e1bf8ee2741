#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "app/ringfall/LevelData.hpp"
#include "platform/core/Scene.hpp"
#include "platform/widgets/Button.hpp"
#include "sync/requests/DropboxSyncSettings.hpp"

class GameManager;
class RoadBuilder;
class BallMover;
class Ball;
class FireBall;
class UIManager;

// The game scene assembled from the level data: controller, camera, ball, road,
// catalogues, sounds and screens, wired as the game expects. Components wake when the
// assembly is complete; the first frame starts the first level.
struct GameScene {
    GameManager* game = nullptr;
    RoadBuilder* road = nullptr;
    BallMover* ballMover = nullptr;
    Ball* ball = nullptr;
    FireBall* fire = nullptr;
    UIManager* ui = nullptr;
    float spinSpeed = 0;
    // The screen buttons by the names scripted input uses: sound, vibrate, settings,
    // retry, continue, next.
    std::map<std::string, platform::Handle<platform::Button>> buttons;

    // `sync` says where the sync client finds the store of the promotions.
    static GameScene Assemble(platform::Scene& scene, const LevelData& data,
                              const std::filesystem::path& assets,
                              const DBXSync::DropboxSyncSettings& sync = {});
};
