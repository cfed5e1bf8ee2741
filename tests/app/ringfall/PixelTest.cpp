// The game drawn by the real renderer (off screen, Mesa's software GL on a virtual display)
// and read back pixel by pixel.
#include <gtest/gtest.h>

#include <unistd.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/ringfall/GameSession.hpp"
#include "app/ringfall/GameWindow.hpp"
#include "app/ringfall/LevelData.hpp"
#include "level/HiddenPieces.hpp"
#include "level/RoadBuilder.hpp"
#include "platform/core/MainLoop.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/widgets/FontLibrary.hpp"
#include "platform/widgets/WidgetLayout.hpp"
#include "ui/UIManager.hpp"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

struct Rgb {
    int r, g, b;
};

// The pixels of some ink and the box they span.
struct Ink {
    int count = 0;
    glm::ivec2 low{1 << 20, 1 << 20};
    glm::ivec2 high{-1, -1};
    void Add(int x, int y) {
        ++count;
        low = glm::min(low, glm::ivec2(x, y));
        high = glm::max(high, glm::ivec2(x, y));
    }
    int Width() const { return count ? high.x - low.x + 1 : 0; }
    int Height() const { return count ? high.y - low.y + 1 : 0; }
};

// The same frame on the two contexts may differ by this many steps of 255 in a channel, in
// at most this share of the pixels: the two compile the same shaders apart.
constexpr int kContextTolerance = 2;
constexpr double kContextDifferingShare = 0.01;

class PixelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("ringfall-pixels-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir_);
        options_.seed = 3;
        // Silent sound, as in headless runs; the test opens the window itself.
        options_.headless = true;
        options_.screenWidth = kWidth;
        options_.screenHeight = kHeight;
        options_.dataDir = dataDir_.string();
        data_ = LevelData::Load(std::filesystem::path(RINGFALL_ASSETS_DIR) / "levels.json");
    }
    // The game at a level (or the fresh install's), drawn off screen at 540 x 960.
    void Start(std::optional<int> level = std::nullopt) {
        options_.level = level;
        window_ = std::make_unique<GameWindow>(options_, true);
        session_ = std::make_unique<GameSession>(options_, data_, RINGFALL_ASSETS_DIR);
        window_->Attach(*session_);
    }
    void TearDown() override { Stop(); }
    void Stop() {
        session_.reset();
        window_.reset();
        std::filesystem::remove_all(dataDir_);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) window_->Frame(platform::MainLoop::kHeadlessFrameTime);
        image_ = std::make_unique<platform::Texture2D>(window_->ReadFrame());
    }
    // x from the left, y from the top, as the image's rows run.
    Rgb At(int x, int y) const {
        const auto* p = &image_->Pixels()[(static_cast<size_t>(y) * kWidth + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Where a showing widget is on the screen.
    platform::WidgetLayout::Rect RectOf(const platform::GameObject& widget) const {
        const auto layout = platform::WidgetLayout::Compute(session_->scene(), {kWidth, kHeight});
        const auto* entry = layout.Find(&widget);
        EXPECT_NE(entry, nullptr) << widget.name() << " is not showing";
        return entry ? entry->rect : platform::WidgetLayout::Rect{};
    }
    // The pixels of a rectangle that pass a test.
    template <class Test>
    Ink InkIn(const platform::WidgetLayout::Rect& rect, Test test) const {
        Ink ink;
        const glm::ivec2 low(rect.min), high(rect.min + rect.size);
        for (int y = std::max(0, low.y); y < std::min(kHeight, high.y); ++y) {
            for (int x = std::max(0, low.x); x < std::min(kWidth, high.x); ++x) {
                if (test(At(x, kHeight - 1 - y))) ink.Add(x, y);
            }
        }
        return ink;
    }
    // A pointer event as the window would deliver it, in window coordinates (top left).
    void Pointer(bool down, int x, int y) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = SDL_GetWindowID(window_->window().handle());
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    UIManager& Ui() const { return *session_->game().ui; }

    std::filesystem::path dataDir_;
    Options options_;
    LevelData data_;
    std::unique_ptr<GameWindow> window_;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<platform::Texture2D> image_;
};

// The picture tests run on both contexts.
class OnBothContexts : public PixelTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        PixelTest::SetUp();
        options_.gles = GetParam();
    }
};

INSTANTIATE_TEST_SUITE_P(PixelTest, OnBothContexts, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "OpenGlEs30" : "OpenGl33Core";
                         });

void ExpectNear(Rgb actual, const platform::Color& expected, const char* where) {
    const Rgb want{static_cast<int>(std::lround(expected.r * 255)),
                   static_cast<int>(std::lround(expected.g * 255)),
                   static_cast<int>(std::lround(expected.b * 255))};
    EXPECT_NEAR(actual.r, want.r, 3) << where;
    EXPECT_NEAR(actual.g, want.g, 3) << where;
    EXPECT_NEAR(actual.b, want.b, 3) << where;
}

TEST_P(OnBothContexts, TheSkyIsTheSkinsGradientFromBottomToTop) {
    Start();
    Frames(2);
    // Level 1 takes skin 1. The left edge of the screen shows only sky.
    const platform::Gradient& sky = data_.skins.at(1).background;
    ExpectNear(At(2, 0), sky.Evaluate(1), "top");
    ExpectNear(At(2, kHeight - 1), sky.Evaluate(0), "bottom");
    for (int y : {120, 480, 800}) {
        ExpectNear(At(4, y), sky.Evaluate(1 - (y + 0.5f) / kHeight), "between");
    }
}

TEST_P(OnBothContexts, TheHudDrawsBothLevelNumbers) {
    Start(7);
    Frames(2);
    const platform::Text& left = *Ui().m_gameUI->m_txtNumL;
    const platform::Text& right = *Ui().m_gameUI->m_txtNumR;
    ASSERT_EQ(left.text, "7");
    ASSERT_EQ(right.text, "8");
    // The glyphs as the font draws them at that size must show on screen: as many pixels
    // of the text's colour, spanning as wide and as high a box.
    platform::FontLibrary fonts;
    const float scale =
        platform::WidgetLayout::Compute(session_->scene(), {kWidth, kHeight}).scale();
    auto expected = [&](const platform::Text& text) {
        const auto image =
            fonts.RenderLine(text.text, static_cast<int>(std::lround(text.fontSize * scale)), true);
        Ink ink;
        for (int y = 0; y < image.Height(); ++y) {
            for (int x = 0; x < image.Width(); ++x) {
                if (image.Pixels()[(static_cast<size_t>(y) * image.Width() + x) * 4 + 3] > 127) {
                    ink.Add(x, y);
                }
            }
        }
        return ink;
    };
    // White on the coloured badge; the badge colour on the white one.
    const Ink white = InkIn(RectOf(left.gameObject()), [](Rgb p) { return p.g > 166; });
    const Ink coloured =
        InkIn(RectOf(right.gameObject()), [](Rgb p) { return p.r > 200 && p.g < 166; });
    for (const auto& [drawn, text] : {std::pair{white, &left}, std::pair{coloured, &right}}) {
        const Ink want = expected(*text);
        SCOPED_TRACE(text->text);
        EXPECT_NEAR(drawn.count, want.count, want.count * 0.12);
        EXPECT_NEAR(drawn.Width(), want.Width(), 2);
        EXPECT_NEAR(drawn.Height(), want.Height(), 2);
    }
    EXPECT_GT(expected(right).count, expected(left).count * 5 / 4)
        << "the two digits must differ to tell them apart";
}

// At half the render scale only the 3D scene is drawn at fewer pixels: the level numbers'
// glyphs on their badges are the same pixels as at full scale, the scene's are not.
TEST_P(OnBothContexts, AtHalfScaleTheHudStaysSharp) {
    Start(7);
    Frames(2);
    const platform::Texture2D full = *image_;
    const platform::Text& number = *Ui().m_gameUI->m_txtNumL;
    const Ink glyphs = InkIn(RectOf(number.gameObject()), [](Rgb p) { return p.g > 166; });
    ASSERT_GT(glyphs.count, 50);
    Stop();
    options_.renderScale = 0.5f;
    options_.renderScaleGiven = true;
    Start(7);
    Frames(2);
    EXPECT_EQ(window_->RenderScale(), 0.5f);
    int hudDiffering = 0;
    int sceneDiffering = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
            bool differs = false;
            for (size_t c = 0; c < 3; ++c) {
                differs |= std::abs(full.Pixels()[i + c] - image_->Pixels()[i + c]) > 1;
            }
            const int up = kHeight - 1 - y;
            const bool onGlyphs = x >= glyphs.low.x && x <= glyphs.high.x && up >= glyphs.low.y &&
                                  up <= glyphs.high.y;
            (onGlyphs ? hudDiffering : sceneDiffering) += differs;
        }
    }
    EXPECT_EQ(hudDiffering, 0);
    EXPECT_GT(sceneDiffering, 1000) << "the scene is drawn at fewer pixels";
}

// What the tower hides is left out of the picture; with every piece drawn, the same moment
// has the same pixels. The bot plays on between looks: the tower spins, rings break, the
// camera follows the ball down.
TEST_P(OnBothContexts, PiecesLeftOutBehindTheTowerChangeNoPixel) {
    options_.autoplay = true;
    Start(60);
    const platform::GameObject& rings = *session_->game().road->m_objCore;
    auto* hidden = rings.GetComponent<HiddenPieces>();
    ASSERT_NE(hidden, nullptr);
    auto leftOut = [&] {
        int count = 0;
        for (size_t r = 0; r < rings.childCount(); ++r) {
            const platform::GameObject& ring = *rings.GetChild(r);
            for (size_t p = 0; p < ring.childCount(); ++p) {
                const auto* piece = ring.GetChild(p)->GetComponent<platform::MeshRenderer>();
                if (piece && !piece->enabled()) ++count;
            }
        }
        return count;
    };
    for (int look = 1; look <= 4; ++look) {
        SCOPED_TRACE("look " + std::to_string(look));
        Frames(240);
        // No time passes between the two pictures.
        window_->Frame(0);
        const platform::Texture2D culled = window_->ReadFrame();
        EXPECT_GT(leftOut(), 20);
        hidden->SetEnabled(false);
        window_->Frame(0);
        EXPECT_EQ(leftOut(), 0);
        EXPECT_TRUE(window_->ReadFrame().Pixels() == culled.Pixels());
        hidden->SetEnabled(true);
    }
}

TEST_P(OnBothContexts, TheMenuGoesWithTheFirstPressOnTheGame) {
    Start();
    Frames(10);
    const platform::GameObject* title = Ui().m_mainMenu->gameObject().FindChild("Title");
    ASSERT_NE(title, nullptr);
    auto bright = [](Rgb p) { return p.r > 240 && p.g > 240 && p.b > 240; };
    const auto titleRect = RectOf(*title);
    const int before = InkIn(titleRect, bright).count;
    EXPECT_GT(before, 3000) << "the title's letters";

    // The gear is a button: pressing it opens the drawer and leaves the menu up.
    Pointer(true, 58, kHeight - 58);
    Pointer(false, 58, kHeight - 58);
    Frames(2);
    EXPECT_TRUE(Ui().m_mainMenu->settingContainer->activeSelf());
    EXPECT_TRUE(Ui().m_mainMenu->IsVisible());

    // A press on the tower is the finger.
    Pointer(true, kWidth / 2, 600);
    Frames(1);
    EXPECT_FALSE(Ui().m_mainMenu->IsVisible());
    Frames(1);
    const int after = InkIn(titleRect, bright).count;
    EXPECT_LT(after, before / 20) << "the title is gone from the screen";
    Pointer(false, kWidth / 2, 600);
    Frames(1);
}

TEST_F(PixelTest, TheTwoContextsDrawTheSameFrame) {
    options_.autoplay = true;
    std::vector<std::uint8_t> pictures[2];
    for (bool gles : {false, true}) {
        options_.gles = gles;
        Start(5);
        EXPECT_EQ(window_->window().IsGles(), gles);
        Frames(200);
        pictures[gles] = image_->Pixels();
        Stop();
    }
    ASSERT_EQ(pictures[0].size(), pictures[1].size());
    int differing = 0;
    int largest = 0;
    for (size_t i = 0; i < pictures[0].size(); i += 4) {
        int difference = 0;
        for (size_t c = 0; c < 3; ++c) {
            difference = std::max(difference, std::abs(pictures[0][i + c] - pictures[1][i + c]));
        }
        largest = std::max(largest, difference);
        differing += difference > 0;
    }
    EXPECT_LE(largest, kContextTolerance);
    EXPECT_LE(differing, kContextDifferingShare * kWidth * kHeight);
}

}  // namespace
