#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/ringfall/GameSession.hpp"
#include "platform/services/Preferences.hpp"

namespace {

// A start step that throws leaves no level to play: the session refuses to run instead of
// spinning without one, and leaves nothing of the platform pointing into it.
TEST(Session, AFailedStartStepEndsTheSessionWithAnError) {
    LevelData data = LevelData::Load(std::filesystem::path(RINGFALL_ASSETS_DIR) / "levels.json");
    data.settingsLoop.clear();
    Options options;
    options.headless = true;
    options.level = 40;
    options.seed = 1;
    options.dataDir = (std::filesystem::temp_directory_path() /
                       ("ringfall-session-" + std::to_string(::getpid())))
                          .string();
    try {
        GameSession session(options, data, RINGFALL_ASSETS_DIR);
        ADD_FAILURE() << "the session started without a level";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "level 40 could not be started");
    }
    EXPECT_THROW(platform::Preferences::Main(), std::logic_error)
        << "the session's store is unhooked";
    std::filesystem::remove_all(options.dataDir);
}

}  // namespace
