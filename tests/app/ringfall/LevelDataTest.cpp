#include <gtest/gtest.h>

#include <string>

#include "app/ringfall/LevelData.hpp"

namespace {

// A valid document with one place that a case replaces.
std::string Document(const std::string& settings, const std::string& loop = R"([{"length": 100}])",
                     const std::string& shapes = R"([{"name": "a", "pieces": 8}])",
                     const std::string& road = R"({"selectLevel": -1})") {
    return R"({"road": )" + road + R"(, "settings": [)" + settings + R"(], "settingsLoop": )" +
           loop + R"(, "shapes": )" + shapes +
           R"(, "skins": [{"wall": "#000000", "ball": "#ffffff", "obj1": "#ff0000",
               "obj2": "#00ff00", "skyBottom": "#0000ff", "skyTop": "#ffffff"}]})";
}

TEST(LevelData, TheShippedFileIsValid) {
    LevelData data = LevelData::Load(std::string(RINGFALL_ASSETS_DIR) + "/levels.json");
    EXPECT_GE(data.settings.size(), 10u);
    EXPECT_GE(data.settingsLoop.size(), 3u);
    EXPECT_GE(data.shapes.size(), 5u);
    EXPECT_GE(data.skins.size(), 8u);
    for (const auto& shape : data.shapes) {
        EXPECT_GE(shape.pieces, 6);
        EXPECT_LE(shape.pieces, 10);
    }
}

TEST(LevelData, EntriesBreakingARuleAreNamedWithTheRule) {
    struct Case {
        std::string document;
        std::string message;
    } cases[] = {
        {Document(R"({"length": 1})"), "settings[0]: length must be at least 2"},
        {Document(R"({"length": 10}, {"sectorLenMin": 0})"),
         "settings[1]: sectorLenMin must be at least 1"},
        {Document(R"({"sectorLenMin": 6, "sectorLenMax": 6})"),
         "settings[0]: sectorLenMax must be above sectorLenMin"},
        {Document(R"({"length": 10, "startEmpty": 10})"),
         "settings[0]: startEmpty must be below length"},
        {Document(R"({"length": 10})", "[]"), "settingsLoop: must not be empty"},
        {Document(R"({"length": 10})", R"([{"length": 100}])", R"([{"pieces": 11}])"),
         "shapes[0]: pieces must be from 1 to 10"},
        {Document(R"({"length": 10})", R"([{"length": 100}])", "[]"),
         "shapes: the catalogue must not be empty"},
        {Document(R"({"length": 10})", R"([{"length": 100}])", R"([{"pieces": 8}])",
                  R"({"selectLevel": 2})"),
         "road.selectLevel: must be below 2"},
        {Document(R"({"length": "ten"})"), "settings[0].length: must be a number"},
        {Document(R"({"length": 10.5})"), "settings[0].length: must be a whole number"},
        {"{\"settings\": [", "the file: must be an object"},
    };
    for (const auto& c : cases) {
        try {
            LevelData::Parse(c.document);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const LevelDataError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << error.what() << " / expected " << c.message;
        }
    }
    EXPECT_NO_THROW(LevelData::Parse(Document(R"({"length": 10})")));
}

}  // namespace
