#include "app/ringfall/LevelData.hpp"

#include <fstream>
#include <sstream>

#include "sync/json/Json.hpp"

using DBXSync::JsonArray;
using DBXSync::JsonObject;
using DBXSync::JsonValue;

namespace {

constexpr int kMaxPieces = 10;

[[noreturn]] void Fail(const std::string& where, const std::string& rule) {
    throw LevelDataError("levels.json: " + where + ": " + rule);
}

const JsonObject& ObjectAt(const JsonValue& value, const std::string& where) {
    const auto* object = value.TryGet<JsonObject>();
    if (!object) Fail(where, "must be an object");
    return *object;
}

const JsonArray& ArrayOf(const JsonObject& parent, const std::string& key) {
    const JsonValue* value = parent.Find(key);
    const auto* array = value ? value->TryGet<JsonArray>() : nullptr;
    if (!array) Fail(key, "must be a list");
    return *array;
}

bool NumberOf(const JsonValue& value, double& out) {
    if (const auto* i = value.TryGet<std::int32_t>()) {
        out = *i;
    } else if (const auto* l = value.TryGet<std::int64_t>()) {
        out = static_cast<double>(*l);
    } else if (const auto* d = value.TryGet<double>()) {
        out = *d;
    } else {
        return false;
    }
    return true;
}

// Reads an optional number field into target, keeping the default when it is absent.
template <class T>
void Read(const JsonObject& object, const std::string& where, const char* key, T& target) {
    const JsonValue* value = object.Find(key);
    if (!value) return;
    double number = 0;
    if (!NumberOf(*value, number)) Fail(where + "." + key, "must be a number");
    if constexpr (std::is_integral_v<T>) {
        if (number != static_cast<double>(static_cast<T>(number))) {
            Fail(where + "." + key, "must be a whole number");
        }
    }
    target = static_cast<T>(number);
}

platform::Color ReadColor(const JsonObject& object, const std::string& where, const char* key) {
    const JsonValue* value = object.Find(key);
    const auto* text = value ? value->TryGet<std::string>() : nullptr;
    if (!text || text->size() != 7 || (*text)[0] != '#' ||
        text->find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
        Fail(where + "." + key, "must be a colour written #RRGGBB");
    }
    auto channel = [&](int index) {
        return static_cast<float>(std::stoi(text->substr(1 + 2 * index, 2), nullptr, 16)) / 255.0f;
    };
    return {channel(0), channel(1), channel(2), 1.0f};
}

RoadSettings ReadSettings(const JsonValue& value, const std::string& where) {
    const JsonObject& object = ObjectAt(value, where);
    RoadSettings s;
    Read(object, where, "length", s.length);
    Read(object, where, "startEmpty", s.startEmpty);
    Read(object, where, "fillMain", s.fillMain);
    Read(object, where, "sectorFill", s.sectorFill);
    Read(object, where, "sectorLenMin", s.sectorLenMin);
    Read(object, where, "sectorLenMax", s.sectorLenMax);
    Read(object, where, "sectorLenRandom", s.sectorLenRandom);
    if (s.length < 2) Fail(where, "length must be at least 2");
    // The finish follows the last ring of the stretches; with no stretch it would land one
    // step below the top ring, in the middle of the road.
    if (s.startEmpty >= s.length) Fail(where, "startEmpty must be below length");
    if (s.sectorLenMin < 1) Fail(where, "sectorLenMin must be at least 1");
    if (s.sectorLenMax <= s.sectorLenMin) Fail(where, "sectorLenMax must be above sectorLenMin");
    return s;
}

std::vector<RoadSettings> ReadSettingsList(const JsonObject& root, const std::string& key) {
    std::vector<RoadSettings> list;
    const JsonArray& array = ArrayOf(root, key);
    for (size_t i = 0; i < array.size(); ++i) {
        list.push_back(ReadSettings(array[i], key + "[" + std::to_string(i) + "]"));
    }
    return list;
}

}  // namespace

LevelData LevelData::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LevelDataError("cannot read " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str());
}

LevelData LevelData::Parse(const std::string& text) {
    JsonValue document;
    try {
        document = DBXSync::JSON::FromJson<JsonValue>(text);
    } catch (const std::exception& error) {
        throw LevelDataError(std::string("levels.json: not valid JSON: ") + error.what());
    }
    const JsonObject& root = ObjectAt(document, "the file");
    LevelData data;
    // The tuning sections are optional, and so is each of their values.
    auto section = [&](const char* name, auto readValues) {
        if (const JsonValue* value = root.Find(name)) readValues(ObjectAt(*value, name), name);
    };
    section("road", [&](const JsonObject& o, const std::string& where) {
        Read(o, where, "offset", data.road.offset);
        Read(o, where, "rotateStep", data.road.rotateStep);
        Read(o, where, "selectLevel", data.road.selectLevel);
        Read(o, where, "spinSpeed", data.road.spinSpeed);
        Read(o, where, "columnRadius", data.road.columnRadius);
    });
    section("ball", [&](const JsonObject& o, const std::string& where) {
        Read(o, where, "radius", data.ball.radius);
        Read(o, where, "orbit", data.ball.orbit);
        Read(o, where, "stepSize", data.ball.stepSize);
        Read(o, where, "velocity", data.ball.velocity);
    });
    section("fire", [&](const JsonObject& o, const std::string& where) {
        Read(o, where, "killsToStart", data.fire.killsToStart);
        Read(o, where, "fillSpeed", data.fire.fillSpeed);
        Read(o, where, "unfillSpeed", data.fire.unfillSpeed);
        Read(o, where, "fireSpeed", data.fire.fireSpeed);
    });
    data.settings = ReadSettingsList(root, "settings");
    data.settingsLoop = ReadSettingsList(root, "settingsLoop");
    if (data.settingsLoop.empty()) Fail("settingsLoop", "must not be empty");
    const int selectable = static_cast<int>(data.settings.size() + data.settingsLoop.size());
    if (data.road.selectLevel >= selectable) {
        Fail("road.selectLevel",
             "must be below " + std::to_string(selectable) + ", the number of settings entries");
    }

    const JsonArray& shapes = ArrayOf(root, "shapes");
    for (size_t i = 0; i < shapes.size(); ++i) {
        const std::string where = "shapes[" + std::to_string(i) + "]";
        const JsonObject& object = ObjectAt(shapes[i], where);
        Shape shape;
        if (const JsonValue* name = object.Find("name")) {
            if (const auto* text = name->TryGet<std::string>()) shape.name = *text;
        }
        Read(object, where, "pieces", shape.pieces);
        Read(object, where, "innerRadius", shape.innerRadius);
        Read(object, where, "outerRadius", shape.outerRadius);
        Read(object, where, "gapDegrees", shape.gapDegrees);
        if (shape.pieces < 1 || shape.pieces > kMaxPieces) {
            Fail(where, "pieces must be from 1 to " + std::to_string(kMaxPieces));
        }
        if (!(shape.innerRadius > data.road.columnRadius) ||
            !(shape.outerRadius > shape.innerRadius)) {
            Fail(where, "needs columnRadius < innerRadius < outerRadius");
        }
        data.shapes.push_back(shape);
    }
    if (data.shapes.empty()) Fail("shapes", "the catalogue must not be empty");

    const JsonArray& skins = ArrayOf(root, "skins");
    for (size_t i = 0; i < skins.size(); ++i) {
        const std::string where = "skins[" + std::to_string(i) + "]";
        const JsonObject& object = ObjectAt(skins[i], where);
        Skin skin;
        skin.colWall = ReadColor(object, where, "wall");
        skin.colBall = ReadColor(object, where, "ball");
        skin.colObj1 = ReadColor(object, where, "obj1");
        skin.colObj2 = ReadColor(object, where, "obj2");
        platform::Color bottom = ReadColor(object, where, "skyBottom");
        platform::Color top = ReadColor(object, where, "skyTop");
        skin.background.colorKeys = {{bottom.r, bottom.g, bottom.b, 0}, {top.r, top.g, top.b, 1}};
        skin.background.alphaKeys = {{1, 0}, {1, 1}};
        data.skins.push_back(skin);
    }
    if (data.skins.empty()) Fail("skins", "the catalogue must not be empty");
    return data;
}
