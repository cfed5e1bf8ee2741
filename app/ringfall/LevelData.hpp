#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "level/RoadSettings.hpp"
#include "level/Skin.hpp"

// The scene data of assets/levels.json: tuning values, the settings lists, the ring shapes
// and the skins, validated so that every level can be built.
struct LevelData {
    struct Road {
        float offset = 0.28f;
        float rotateStep = 2.0f;
        int selectLevel = -1;
        float spinSpeed = 1.1f;
        float columnRadius = 0.3f;
    };
    struct BallTuning {
        float radius = 0.1f;
        float orbit = 0.75f;  // distance of the ball's path from the tower's axis
        float stepSize = 0.3f;
        float velocity = 6.0f;
    };
    struct Fire {
        int killsToStart = 5;
        float fillSpeed = 0.05f;
        float unfillSpeed = 0.3f;
        float fireSpeed = 0.5f;
    };
    struct Shape {
        std::string name;
        int pieces = 8;
        float innerRadius = 0.34f;
        float outerRadius = 1.25f;
        float gapDegrees = 1.5f;
    };

    Road road;
    BallTuning ball;
    Fire fire;
    std::vector<RoadSettings> settings;
    std::vector<RoadSettings> settingsLoop;
    std::vector<Shape> shapes;
    std::vector<Skin> skins;

    // Reads and validates the file; throws LevelDataError naming the entry and the rule.
    static LevelData Load(const std::filesystem::path& file);
    static LevelData Parse(const std::string& text);
};

class LevelDataError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
