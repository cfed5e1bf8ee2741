#include <cmath>

#include "platform/render/MeshRenderer.hpp"
#include "platform/widgets/InputRouter.hpp"
#include "platform/widgets/WidgetLayout.hpp"
#include "tests/app/ringfall/GameHarness.hpp"

namespace {

using Looks = GameHarness;

// CIELAB of an sRGB colour (D65 white), and the CIE76 colour difference: the distance in
// that space, where 2.3 is about the smallest difference a person sees.
glm::vec3 Lab(const platform::Color& c) {
    auto linear = [](float v) {
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    const float r = linear(c.r), g = linear(c.g), b = linear(c.b);
    const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
    auto f = [](float t) {
        return t > 216.0f / 24389 ? std::cbrt(t) : (24389.0f / 27 * t + 16) / 116;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

float ColourDifference(const platform::Color& a, const platform::Color& b) {
    return glm::length(Lab(a) - Lab(b));
}

// The ball must stand out on every ring of every skin: the bricks shade from obj1 at the top
// to obj2 at the bottom, the walls are one colour.
TEST_F(Looks, TheBallStandsOutOnEverySkinsBricksAndWalls) {
    constexpr float kClearContrast = 40;
    const LevelData data = RealData();
    Start(data);
    const platform::Color ball =
        game.ball->m_coreSphere->GetComponent<platform::MeshRenderer>()->material.color;
    for (size_t i = 0; i < data.skins.size(); ++i) {
        const Skin& skin = data.skins[i];
        for (int step = 0; step <= 10; ++step) {
            const platform::Color brick =
                platform::Color::Lerp(skin.colObj1, skin.colObj2, static_cast<float>(step) / 10);
            EXPECT_GE(ColourDifference(ball, brick), kClearContrast)
                << "skin " << i << " at " << step * 10 << " % down the road";
        }
        EXPECT_GE(ColourDifference(ball, skin.colWall), kClearContrast) << "skin " << i << " wall";
    }
}

// The menu's "HOLD TO DROP" is a label, not a button: a press on it reaches the game screen.
TEST_F(Looks, APressOnTheMenuLabelReachesTheGame) {
    Start(RealData());
    const auto layout = platform::WidgetLayout::Compute(*scene, {540, 960});
    const platform::GameObject* menu = game.ui->m_mainMenu->gameObject().FindChild("Play");
    ASSERT_NE(menu, nullptr);
    const auto* label = layout.Find(menu);
    ASSERT_NE(label, nullptr);
    platform::InputRouter router;
    router.PointerDown(layout, label->rect.Centre());
    EXPECT_TRUE(router.GameHeld());
}

// The ball bounces on the screen's vertical middle line; the fire ring and its warning keep
// to the right of it on phones from 4:3 to 9:21.
TEST_F(Looks, TheFireRingIsClearOfTheBallOnEveryScreenShape) {
    Start(RealData());
    game.ui->m_gameUI->ShowFireBar(true, platform::Color::White());
    game.ui->m_gameUI->ShowWarningFire(true);
    const platform::GameObject* hud = &game.ui->m_gameUI->gameObject();
    for (glm::ivec2 screen : {glm::ivec2(540, 960), glm::ivec2(1080, 2400), glm::ivec2(1440, 3440),
                              glm::ivec2(1200, 1600), glm::ivec2(720, 1280)}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        const auto layout = platform::WidgetLayout::Compute(*scene, screen);
        // The ball is about 0.05 of the screen's width across; keep a ball's width more.
        const float clear = screen.x * (0.5f + 0.1f);
        for (const char* name : {"FireRing", "FireWarning"}) {
            // The ring's object only places its drawn track; the warning is its text.
            const platform::GameObject* object = hud->FindChild(name);
            const auto* drawn =
                layout.Find(object) ? layout.Find(object) : layout.Find(object->GetChild(0));
            ASSERT_NE(drawn, nullptr) << name;
            EXPECT_GT(drawn->rect.min.x, clear) << name;
            EXPECT_LE(drawn->rect.min.x + drawn->rect.size.x, screen.x) << name;
        }
    }
}

}  // namespace
