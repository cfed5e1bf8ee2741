/*
 * Turns the text of the levels file into a LevelData and refuses it at the first broken rule, so a
 * value handed out has passed every check here. Load reads the bytes and passes them to Parse,
 * which walks the document through small readers that raise LevelDataError through Fail. Optional
 * numbers keep the defaults of their structs, while the lists and the skin colours must be
 * present. The order inside Parse matters: road and ball come before the shapes, and both settings
 * lists before the check of selectLevel, because later checks use earlier values.
 */
#include "app/ringfall/LevelData.hpp"

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/JsonFile.hpp"

using platform::Json;

namespace {

constexpr int kMaxPieces = 10;
// The road builder makes up to 200 rings for the looped levels; the scripted ones stay
// within the same bound, above which the road would reach the pool under it.
constexpr int kMaxRings = 200;
// The engine's fixed physics step, in seconds.
constexpr float kPhysicsStep = 0.02f;

// Marked noreturn because callers go straight on to use the value they have just checked.
[[noreturn]] void Fail(const std::string& where, const std::string& rule) {
    throw LevelDataError("levels.json: " + where + ": " + rule);
}

// Hands back the same reference, so the result lives only as long as the document it was taken
// from.
const Json& ObjectAt(const Json& value, const std::string& where) {
    if (!value.is_object()) Fail(where, "must be an object");
    return value;
}

// A missing key and a value of another type get the same message. An empty list passes; callers
// that need an entry check for it themselves.
const Json& ArrayOf(const Json& parent, const std::string& key) {
    const auto found = parent.find(key);
    if (found == parent.end() || !found->is_array()) Fail(key, "must be a list");
    return *found;
}

// A stream drops trailing zeros, so a limit reads as 0.15 in a message, where std::to_string would
// give 0.150000.
std::string Format(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Reads an optional number field into target, keeping the default when it is absent; the
// value must lie in [min, max].
template <class T>
void Read(const Json& object, const std::string& where, const char* key, T& target, double min,
          double max) {
    const auto value = object.find(key);
    if (value == object.end()) return;
    if (!value->is_number()) Fail(where + "." + key, "must be a number");
    const double number = value->get<double>();
    // Integer fields are judged by value and not by spelling: 5.0 is taken as 5, 5.5 is refused.
    if (std::is_integral_v<T> && number != std::trunc(number)) {
        Fail(where + "." + key, "must be a whole number");
    }
    // The range is checked on the double before the cast below, because converting a double that
    // does not fit into an int is undefined. Both limits are themselves allowed.
    if (!(number >= min && number <= max)) {
        Fail(where, std::string(key) + " must be from " + Format(min) + " to " + Format(max));
    }
    target = static_cast<T>(number);
}

// Colours have no default: an absent key, a value that is not a string and a malformed text all
// fail alike. For example "#FF8000" gives red 1, green 128/255 (about 0.502), blue 0, and alpha is
// fixed at 1.
platform::Color ReadColor(const Json& object, const std::string& where, const char* key) {
    const auto value = object.find(key);
    const std::string* text = value != object.end() && value->is_string()
                                  ? &value->get_ref<const std::string&>()
                                  : nullptr;
    // The length is tested before the first character is read, and the digit search starts at 1 to
    // step over the '#'. Together these tests make sure that std::stoi below gets two hex digits
    // and cannot throw.
    if (!text || text->size() != 7 || (*text)[0] != '#' ||
        text->find_first_not_of("0123456789abcdefABCDEF", 1) != std::string_view::npos) {
        Fail(where + "." + key, "must be a colour written #RRGGBB");
    }
    auto channel = [&](int index) {
        return static_cast<float>(
                   std::stoi(std::string(text->substr(1 + 2 * index, 2)), nullptr, 16)) /
               255.0f;
    };
    return {channel(0), channel(1), channel(2), 1.0f};
}

// The cross-checks at the end run on the merged values, so an entry that sets just sectorLenMin
// can still fail against the default of sectorLenMax.
RoadSettings ReadSettings(const Json& value, const std::string& where) {
    const Json& object = ObjectAt(value, where);
    RoadSettings s;
    Read(object, where, "length", s.length, 2, kMaxRings);
    Read(object, where, "startEmpty", s.startEmpty, 0, kMaxRings);
    Read(object, where, "fillMain", s.fillMain, 0, 100);
    Read(object, where, "sectorFill", s.sectorFill, 0, 100);
    // At least 1, so that every pass of the road builder's stretch loop advances.
    Read(object, where, "sectorLenMin", s.sectorLenMin, 1, kMaxRings);
    // One more than the limit of sectorLenMin, so that a minimum of 200 still has a valid maximum,
    // 201.
    Read(object, where, "sectorLenMax", s.sectorLenMax, 1, kMaxRings + 1);
    Read(object, where, "sectorLenRandom", s.sectorLenRandom, 0, kMaxRings + 1);
    // The finish follows the last ring of the stretches; with no stretch it would land one
    // step below the top ring, in the middle of the road.
    if (s.startEmpty >= s.length) Fail(where, "startEmpty must be below length");
    // Equal lengths are refused too: 4 and 5 pass, 4 and 4 do not.
    if (s.sectorLenMax <= s.sectorLenMin) Fail(where, "sectorLenMax must be above sectorLenMin");
    return s;
}

// Entries are named by their index from 0, so a fault in the third one is reported under
// "settings[2]".
std::vector<RoadSettings> ReadSettingsList(const Json& root, const std::string& key) {
    std::vector<RoadSettings> list;
    const Json& array = ArrayOf(root, key);
    for (size_t i = 0; i < array.size(); ++i) {
        list.push_back(ReadSettings(array[i], key + "[" + std::to_string(i) + "]"));
    }
    return list;
}

}  // namespace

// An unopenable file is reported with its path; faults in the content are reported under the name
// levels.json, whatever the file is called.
LevelData LevelData::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LevelDataError("cannot read " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str());
}

LevelData LevelData::Parse(const std::string& text) {
    Json document;
    try {
        document = platform::ParseJson(text, "levels.json");
    } catch (const platform::JsonSyntaxError& error) {
        // Syntax errors are rethrown as LevelDataError, so a caller handles them together with
        // broken rules.
        throw LevelDataError(error.what());
    }
    const Json& root = ObjectAt(document, "the file");
    LevelData data;
    // The tuning sections are optional, and so is each of their values.
    auto section = [&](const char* name, auto readValues) {
        // Leaving a section out keeps its defaults, but a section that is present must be an
        // object; null does not count as absent.
        if (const auto value = root.find(name); value != root.end()) {
            readValues(ObjectAt(*value, name), name);
        }
    };
    section("road", [&](const Json& o, const std::string& where) {
        Read(o, where, "offset", data.road.offset, 0.15, 1);
        Read(o, where, "rotateStep", data.road.rotateStep, -10, 10);
        Read(o, where, "selectLevel", data.road.selectLevel, -1, kMaxRings);
        Read(o, where, "spinSpeed", data.road.spinSpeed, -10, 10);
        Read(o, where, "columnRadius", data.road.columnRadius, 0.05, 1);
    });
    section("ball", [&](const Json& o, const std::string& where) {
        Read(o, where, "radius", data.ball.radius, 0.02, 0.3);
        Read(o, where, "orbit", data.ball.orbit, 0.1, 3);
        Read(o, where, "stepSize", data.ball.stepSize, 0.05, 2);
        Read(o, where, "velocity", data.ball.velocity, 0.5, 30);
        // Faster, and the ball moves more than its width in one physics step and may pass
        // through a ring without touching it.
        const float fastest = data.ball.radius * 2 / kPhysicsStep;
        // Radius has been read by now, so the limit follows the file's own ball: a radius of 0.1
        // gives 0.1 * 2 / 0.02 = 10, which the default velocity of 6 meets.
        if (data.ball.velocity > fastest) {
            Fail(where, "velocity must be at most " + Format(fastest) +
                            " (the ball's width per physics step)");
        }
    });
    section("fire", [&](const Json& o, const std::string& where) {
        Read(o, where, "killsToStart", data.fire.killsToStart, 0, 100);
        Read(o, where, "fillSpeed", data.fire.fillSpeed, 0.001, 1);
        Read(o, where, "unfillSpeed", data.fire.unfillSpeed, 0, 10);
        Read(o, where, "fireSpeed", data.fire.fireSpeed, 0.05, 10);
    });
    data.settings = ReadSettingsList(root, "settings");
    data.settingsLoop = ReadSettingsList(root, "settingsLoop");
    if (data.settingsLoop.empty()) Fail("settingsLoop", "must not be empty");
    // The index runs through both lists together: 5 settings and 3 loop entries allow selectLevel
    // up to 7. The count is cast to int because -1 compared with an unsigned size would become a
    // huge number and be refused.
    const int selectable = static_cast<int>(data.settings.size() + data.settingsLoop.size());
    if (data.road.selectLevel >= selectable) {
        Fail("road.selectLevel",
             "must be below " + std::to_string(selectable) + ", the number of settings entries");
    }

    // Each shape is checked against the column and the ball read above. With the defaults the ball
    // covers 0.65 to 0.85 from the axis, inside a band from 0.34 to 1.25.
    const Json& shapes = ArrayOf(root, "shapes");
    for (size_t i = 0; i < shapes.size(); ++i) {
        const std::string where = "shapes[" + std::to_string(i) + "]";
        const Json& object = ObjectAt(shapes[i], where);
        Shape shape;
        // The name is optional, and one that is not a string is ignored without an error, leaving
        // it empty.
        if (const auto name = object.find("name"); name != object.end() && name->is_string()) {
            shape.name = name->get<std::string>();
        }
        // Must come before gapDegrees, whose upper limit divides by it: 8 pieces of 45 degrees
        // allow a gap of 22.5. The minimum of 1 keeps that division defined.
        Read(object, where, "pieces", shape.pieces, 1, kMaxPieces);
        Read(object, where, "innerRadius", shape.innerRadius, 0.05, 3);
        Read(object, where, "outerRadius", shape.outerRadius, 0.1, 3);
        // A gap of more than half a piece leaves a ring of slivers.
        Read(object, where, "gapDegrees", shape.gapDegrees, 0, 180.0 / shape.pieces);
        // Uses strict comparisons, so a ring that touches the column or has no width is refused.
        if (!(shape.innerRadius > data.road.columnRadius) ||
            !(shape.outerRadius > shape.innerRadius)) {
            Fail(where, "needs columnRadius < innerRadius < outerRadius");
        }
        // The ball must fall over the ring band, or it never meets a piece.
        if (!(data.ball.orbit - data.ball.radius > shape.innerRadius) ||
            !(data.ball.orbit + data.ball.radius < shape.outerRadius)) {
            Fail(where,
                 "needs innerRadius < ball.orbit - ball.radius and ball.orbit + "
                 "ball.radius < outerRadius");
        }
        data.shapes.push_back(shape);
    }
    if (data.shapes.empty()) Fail("shapes", "the catalogue must not be empty");

    const Json& skins = ArrayOf(root, "skins");
    for (size_t i = 0; i < skins.size(); ++i) {
        const std::string where = "skins[" + std::to_string(i) + "]";
        const Json& object = ObjectAt(skins[i], where);
        Skin skin;
        skin.colWall = ReadColor(object, where, "wall");
        skin.colBall = ReadColor(object, where, "ball");
        skin.colObj1 = ReadColor(object, where, "obj1");
        skin.colObj2 = ReadColor(object, where, "obj2");
        platform::Color bottom = ReadColor(object, where, "skyBottom");
        platform::Color top = ReadColor(object, where, "skyTop");
        // The last number of each key is its place on the gradient, bottom at 0 and top at 1. Both
        // alpha keys are 1, so the sky is opaque throughout.
        skin.background.colorKeys = {{bottom.r, bottom.g, bottom.b, 0}, {top.r, top.g, top.b, 1}};
        skin.background.alphaKeys = {{1, 0}, {1, 1}};
        data.skins.push_back(skin);
    }
    if (data.skins.empty()) Fail("skins", "the catalogue must not be empty");
    return data;
}
