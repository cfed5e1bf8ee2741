/*
 * Feeds JSON texts to the level data reader and checks which it accepts and how it words a
 * refusal. Document builds a complete text from four replaceable fragments, and ExpectRefused
 * parses a text and looks for an expected phrase in the error. The tables vary these fragments, so
 * each row exercises one rule. One test loads the real levels.json instead and checks lower bounds
 * on its contents.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/ringfall/LevelData.hpp"

namespace {

// A valid document with one place that a case replaces.
std::string Document(const std::string& settings, const std::string& loop = R"([{"length": 100}])",
                     const std::string& shapes = R"([{"name": "a", "pieces": 8}])",
                     const std::string& road = R"({"selectLevel": -1})") {
    // The settings argument goes inside brackets written here, so a case can pass several entries
    // separated by commas. The loop and shapes arguments bring their own brackets, which is how a
    // case passes an empty list. There is no ball or fire section, so those must be optional to
    // the parser.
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
        // Narrower than the parser's own rule, which admits 1 to 10 pieces.
        EXPECT_GE(shape.pieces, 6);
        EXPECT_LE(shape.pieces, 10);
    }
}

// The message is matched as a substring, so a file name in front of it does no harm. An exception
// of another type is not caught here and fails the whole test.
void ExpectRefused(const std::string& document, const std::string& message) {
    try {
        LevelData::Parse(document);
        // Records the failure without leaving the function, so the remaining rows of a table still
        // run.
        ADD_FAILURE() << "accepted: " << message;
    } catch (const LevelDataError& error) {
        EXPECT_NE(std::string(error.what()).find(message), std::string::npos)
            << error.what() << " / expected " << message;
    }
}

TEST(LevelData, EntriesBreakingARuleAreNamedWithTheRule) {
    // Range and relation rules name the entry ("settings[0]: length must..."), type errors name
    // the field as well ("settings[0].length: must..."). Indices count from 0. The relations are
    // strict: a startEmpty of 10 with a length of 10 is refused. 1e20 does not fit an int, yet
    // must give the same range message as 1 or 1000.
    struct Case {
        std::string document;
        std::string message;
    } cases[] = {
        {Document(R"({"length": 1})"), "settings[0]: length must be from 2 to 200"},
        {Document(R"({"length": 1000})"), "settings[0]: length must be from 2 to 200"},
        {Document(R"({"length": 10}, {"sectorLenMin": 0})"),
         "settings[1]: sectorLenMin must be from 1 to 200"},
        {Document(R"({"sectorLenMin": 6, "sectorLenMax": 6})"),
         "settings[0]: sectorLenMax must be above sectorLenMin"},
        {Document(R"({"length": 10, "startEmpty": 10})"),
         "settings[0]: startEmpty must be below length"},
        {Document(R"({"fillMain": -5})"), "settings[0]: fillMain must be from 0 to 100"},
        {Document(R"({"sectorFill": 101})"), "settings[0]: sectorFill must be from 0 to 100"},
        {Document(R"({"sectorLenRandom": -1})"),
         "settings[0]: sectorLenRandom must be from 0 to 201"},
        {Document(R"({"length": 1e20})"), "settings[0]: length must be from 2 to 200"},
        {Document(R"({"length": 10})", "[]"), "settingsLoop: must not be empty"},
        {Document(R"({"length": 10})", R"([{"length": 100}])", R"([{"pieces": 11}])"),
         "shapes[0]: pieces must be from 1 to 10"},
        {Document(R"({"length": 10})", R"([{"length": 100}])", R"([{"gapDegrees": 30}])"),
         "shapes[0]: gapDegrees must be from 0 to 22.5"},
        {Document(R"({"length": 10})", R"([{"length": 100}])", R"([{"outerRadius": 0.8}])"),
         "shapes[0]: needs innerRadius < ball.orbit - ball.radius"},
        {Document(R"({"length": 10})", R"([{"length": 100}])", "[]"),
         "shapes: the catalogue must not be empty"},
        {Document(R"({"length": 10})", R"([{"length": 100}])", R"([{"pieces": 8}])",
                  R"({"selectLevel": 2})"),
         "road.selectLevel: must be below 2"},
        {Document(R"({"length": "ten"})"), "settings[0].length: must be a number"},
        {Document(R"({"length": 10.5})"), "settings[0].length: must be a whole number"},
    };
    for (const auto& c : cases) ExpectRefused(c.document, c.message);
    // The control case: the same template with a permitted length parses, so the refusals above
    // come from the replaced values.
    EXPECT_NO_THROW(LevelData::Parse(Document(R"({"length": 10})")));
}

// Each tuning value out of its range.
TEST(LevelData, TuningValuesOutOfRangeAreNamed) {
    // A value may meet more than one rule. Velocity 25 lies within 0.5 to 30 but must still fail
    // the limit of 10, and an orbit of 1.2 is reported against the shape it no longer fits.
    struct Case {
        std::string section;
        std::string values;
        std::string message;
    } cases[] = {
        {"ball", R"({"velocity": 0})", "ball: velocity must be from 0.5 to 30"},
        {"ball", R"({"velocity": -6})", "ball: velocity must be from 0.5 to 30"},
        {"ball", R"({"velocity": 25})", "ball: velocity must be at most 10"},
        {"ball", R"({"radius": -0.1})", "ball: radius must be from 0.02 to 0.3"},
        {"ball", R"({"stepSize": 0})", "ball: stepSize must be from 0.05 to 2"},
        {"ball", R"({"orbit": 1.2})", "shapes[0]: needs innerRadius < ball.orbit - ball.radius"},
        {"road", R"({"offset": 0})", "road: offset must be from 0.15 to 1"},
        {"road", R"({"spinSpeed": 100})", "road: spinSpeed must be from -10 to 10"},
        {"road", R"({"rotateStep": -11})", "road: rotateStep must be from -10 to 10"},
        {"road", R"({"columnRadius": 0})", "road: columnRadius must be from 0.05 to 1"},
        {"road", R"({"selectLevel": -2})", "road: selectLevel must be from -1 to 200"},
        {"fire", R"({"killsToStart": -1})", "fire: killsToStart must be from 0 to 100"},
        {"fire", R"({"fillSpeed": 0})", "fire: fillSpeed must be from 0.001 to 1"},
        {"fire", R"({"unfillSpeed": -1})", "fire: unfillSpeed must be from 0 to 10"},
        {"fire", R"({"fireSpeed": 0})", "fire: fireSpeed must be from 0.05 to 10"},
    };
    for (const auto& c : cases) {
        const std::string settings = R"({"length": 10})";
        // Document already writes a road section, so road values go through its parameter. Other
        // sections are put in front: substr(1) drops the template's opening brace, giving {"ball":
        // {"velocity": 0}, "road": ... as one object.
        const std::string document =
            c.section == "road"
                ? Document(settings, R"([{"length": 100}])", R"([{"pieces": 8}])", c.values)
                : "{\"" + c.section + "\": " + c.values + ", " + Document(settings).substr(1);
        ExpectRefused(document, c.message);
    }
}

// Where a text stops being JSON is the reader's to say; the file's name leads the message.
TEST(LevelData, TextThatIsNotJsonIsReportedWithLineAndColumn) {
    // Lines and columns count from 1: column 27 of the second line is the brace right after the
    // trailing comma. The expected phrase stops there, leaving the reader's own wording open.
    ExpectRefused("{\n  \"road\": {\"offset\": 0.28,}\n}", "levels.json: line 2, column 27: ");
}

}  // namespace
