/*
 * Builds small widget trees in a scene, computes their layout for a given screen and checks
 * placement, drawing order, hit testing and input routing. A WidgetLayout is computed from the
 * scene as it stands, so the tests compute a new one after changing widgets. InputRouter takes
 * such a layout with each press and remembers between calls who holds it, which makes the order of
 * the calls part of what is tested.
 */
#include <gtest/gtest.h>

#include "platform/core/Scene.hpp"
#include "platform/widgets/Canvas.hpp"
#include "platform/widgets/InputRouter.hpp"
#include "platform/widgets/RectTransform.hpp"
#include "platform/widgets/WidgetLayout.hpp"

namespace {

using namespace platform;

// Makes a widget without anything to draw or press; the caller adds that. The anchor is a fraction
// of the parent's rect and the pivot is left at its default, the centre, so {0.5, 0.5} with no
// offset centres it in the parent. A null parent leaves it outside any canvas.
GameObject* Widget(Scene& scene, GameObject* parent, glm::vec2 anchor, glm::vec2 offset,
                   glm::vec2 size) {
    GameObject* object = scene.CreateObject("widget", parent);
    auto* rect = object->AddComponent<RectTransform>();
    rect->anchor = anchor;
    rect->offset = offset;
    rect->size = size;
    return object;
}

GameObject* NewCanvas(Scene& scene, int order = 0) {
    GameObject* root = scene.CreateObject("canvas");
    root->AddComponent<Canvas>()->sortingOrder = order;
    return root;
}

TEST(WidgetLayout, ScalesTheReferenceScreenIntoTheRealOneAndPlacesByAnchorOffsetAndPivot) {
    struct Case {
        glm::ivec2 screen;
        float scale;
    };
    // The scale is the smaller of width / 540 and height / 960, so the reference screen always
    // fits: 1080 x 960 gives min(2, 1) = 1.
    for (const Case& c :
         {Case{{540, 960}, 1}, Case{{1080, 1920}, 2}, Case{{1080, 960}, 1}, Case{{540, 1920}, 1}}) {
        Scene scene;
        GameObject* canvas = NewCanvas(scene);
        // Top right corner, 10 units in, pivot at its own top right.
        GameObject* corner = Widget(scene, canvas, {1, 1}, {-10, -10}, {100, 50});
        corner->GetComponent<RectTransform>()->pivot = {1, 1};
        corner->AddComponent<Image>();
        GameObject* inside = Widget(scene, corner, {0.5f, 0}, {0, 0}, {20, 20});
        inside->AddComponent<Image>();
        GameObject* backdrop = scene.CreateObject("backdrop", corner);
        backdrop->AddComponent<RectTransform>()->fillParent = true;
        backdrop->AddComponent<Image>();

        const WidgetLayout layout = WidgetLayout::Compute(scene, c.screen);
        EXPECT_FLOAT_EQ(layout.scale(), c.scale);
        const glm::vec2 screen(c.screen);
        const auto* a = layout.Find(corner);
        ASSERT_NE(a, nullptr);
        // At 1080 x 1920 the scale is 2, so the top right corner lies at (1060, 1900) and the size
        // is 200 x 100.
        EXPECT_EQ(a->rect.min + a->rect.size, screen - 10.0f * c.scale);
        EXPECT_EQ(a->rect.size, glm::vec2(100, 50) * c.scale);
        const auto* b = layout.Find(inside);
        ASSERT_NE(b, nullptr);
        // The anchor {0.5, 0} is the middle of the parent's bottom edge, and the child's centre
        // lands on it, so half of the child hangs below its parent.
        EXPECT_EQ(b->rect.Centre(), glm::vec2(a->rect.Centre().x, a->rect.min.y));
        EXPECT_EQ(layout.Find(backdrop)->rect.min, a->rect.min);
        EXPECT_EQ(layout.Find(backdrop)->rect.size, a->rect.size);
    }
}

TEST(WidgetLayout, DrawsCanvasesBySortingOrderAndLeavesOutWhatIsHidden) {
    Scene scene;
    // Created before the lower canvas, so sorting by creation order would fail the test.
    GameObject* top = NewCanvas(scene, 5);
    GameObject* bottom = NewCanvas(scene, -1);
    GameObject* a = Widget(scene, top, {0.5f, 0.5f}, {0, 0}, {10, 10});
    a->AddComponent<Text>();
    GameObject* b = Widget(scene, bottom, {0.5f, 0.5f}, {0, 0}, {10, 10});
    b->AddComponent<Image>();
    GameObject* hidden = Widget(scene, bottom, {0.5f, 0.5f}, {0, 0}, {10, 10});
    hidden->AddComponent<Image>();
    // One widget is hidden through its object and the next through its component; both ways must
    // keep it out of the entries.
    hidden->SetActive(false);
    Widget(scene, bottom, {0.5f, 0.5f}, {0, 0}, {10, 10})->AddComponent<Image>()->SetEnabled(false);
    // Widgets outside any canvas are not on screen.
    Widget(scene, nullptr, {0.5f, 0.5f}, {0, 0}, {10, 10})->AddComponent<Image>();

    const WidgetLayout layout = WidgetLayout::Compute(scene, {540, 960});
    ASSERT_EQ(layout.entries().size(), 2u);
    // Entries run from the bottom up, so the canvas of order -1 comes first.
    EXPECT_EQ(layout.entries()[0].object, b);
    EXPECT_EQ(layout.entries()[1].object, a);
}

// A canvas with a panel, a button on it and a HUD image, for a 540 x 960 screen, where the scale
// is 1 and units are pixels. The panel covers x 120 to 420 and y 330 to 630, the button x 220 to
// 320 and y 455 to 505, its label x 250 to 290 and y 470 to 490, and the HUD image x 120 to 420
// and y 880 to 940. The points in the tests depend on these numbers.
class PointerTest : public ::testing::Test {
  protected:
    PointerTest() {
        canvas_ = NewCanvas(scene_);
        // A button with an image child (its label background) over a panel.
        panel_ = Widget(scene_, canvas_, {0.5f, 0.5f}, {0, 0}, {300, 300});
        panel_->AddComponent<Image>();
        button_ = Widget(scene_, panel_, {0.5f, 0.5f}, {0, 0}, {100, 50});
        // The button has no image of its own and must still take presses beside its label.
        button_->AddComponent<Button>()->onClick = [this] { ++clicks_; };
        Widget(scene_, button_, {0.5f, 0.5f}, {0, 0}, {40, 20})->AddComponent<Image>();
        // A HUD image that lets presses through.
        Widget(scene_, canvas_, {0.5f, 1}, {0, -50}, {300, 60})
            ->AddComponent<Image>()
            ->raycastTarget = false;
    }
    // Computed anew on each call, so it shows widgets changed, hidden or destroyed since the last
    // one.
    WidgetLayout Layout() const { return WidgetLayout::Compute(scene_, {540, 960}); }

    Scene scene_;
    GameObject* canvas_;
    GameObject* panel_;
    GameObject* button_;
    int clicks_ = 0;
};

TEST_F(PointerTest, HitsTheTopmostTargetAndItsButton) {
    const WidgetLayout layout = Layout();
    struct Case {
        glm::vec2 point;
        bool button;
        bool blocked;
    };
    // A hit on the label reports the button above it in the tree. Blocked means that some widget
    // takes the press, with or without a button, so it does not reach the game.
    const Case cases[] = {
        {{270, 480}, true, true},    // the label image on the button
        {{230, 480}, true, true},    // the button beside its label
        {{270, 600}, false, true},   // the panel
        {{270, 910}, false, false},  // the HUD image, not a target
        {{20, 20}, false, false},    // nothing
    };
    for (const Case& c : cases) {
        const WidgetLayout::Hit hit = layout.HitTest(c.point);
        EXPECT_EQ(hit.button != nullptr, c.button) << c.point.x << "," << c.point.y;
        EXPECT_EQ(hit.blocked, c.blocked) << c.point.x << "," << c.point.y;
    }
    button_->GetComponent<Button>()->interactable = false;
    // The press must not fall through to the game just because the button cannot be clicked.
    const WidgetLayout::Hit hit = Layout().HitTest({270, 480});
    EXPECT_EQ(hit.button, nullptr);
    EXPECT_TRUE(hit.blocked) << "a disabled button still takes the press";
}

TEST_F(PointerTest, ClicksOnlyWhenReleasedOverTheButtonItWasPressedOn) {
    InputRouter router;
    router.PointerDown(Layout(), {270, 480});
    EXPECT_FALSE(router.GameHeld());
    EXPECT_EQ(router.Held(), button_->GetComponent<Button>());
    // Released at another point than it was pressed, but still on the same button, which is what
    // counts.
    Button* clicked = router.PointerUp(Layout(), {250, 470});
    ASSERT_NE(clicked, nullptr);
    // PointerUp just names the button; running its onClick is left to the caller.
    clicked->Click();
    EXPECT_EQ(clicks_, 1);

    router.PointerDown(Layout(), {270, 480});
    EXPECT_EQ(router.PointerUp(Layout(), {270, 600}), nullptr) << "released off the button";
    router.PointerDown(Layout(), {270, 600});
    EXPECT_FALSE(router.GameHeld()) << "the panel keeps the press";
    EXPECT_EQ(router.PointerUp(Layout(), {270, 480}), nullptr)
        << "pressed elsewhere, released on it";
    // No widget lies at this point, so the press goes to the game.
    router.PointerDown(Layout(), {20, 20});
    EXPECT_TRUE(router.GameHeld()) << "the game's press";
    EXPECT_EQ(router.Held(), nullptr);
    router.PointerUp(Layout(), {20, 20});
    EXPECT_FALSE(router.GameHeld());

    router.PointerDown(Layout(), {270, 480});
    // Destroyed between press and release. The router must not hand out the old pointer, and
    // button_ is not to be used after this.
    scene_.DestroyImmediate(button_);
    EXPECT_EQ(router.Held(), nullptr) << "a held button that goes is let go";
    EXPECT_EQ(router.PointerUp(Layout(), {270, 480}), nullptr);
}

// A key or a gamepad button has no place on the screen: it reaches the game unless a modal
// widget shows, and what the modal widget kept stays kept until it is let go.
TEST_F(PointerTest, HoldsReachTheGameOnlyWithoutAModalWidget) {
    using Source = InputRouter::Source;
    // One router serves the whole test, so what is held or kept carries over from step to step.
    InputRouter router;
    router.HoldDown(Source::Key, Layout());
    EXPECT_TRUE(router.GameHeld()) << "the panel takes the pointer, not the keys";
    router.HoldUp(Source::Key);

    // Covers 10 to 90 both ways once active. The pointer press at (20, 20) further down falls
    // inside it and reaches the game only because the drawer is hidden by then.
    GameObject* drawer = Widget(scene_, canvas_, {0, 0}, {50, 50}, {80, 80});
    drawer->AddComponent<Modal>();
    router.HoldDown(Source::Key, Layout());
    router.HoldDown(Source::Gamepad, Layout());
    EXPECT_FALSE(router.GameHeld());
    drawer->SetActive(false);
    // A second press without a release in between, with the modal widget gone: the key was kept
    // when it first went down and stays so.
    router.HoldDown(Source::Key, Layout());
    EXPECT_FALSE(router.GameHeld()) << "the key stays kept until it is let go";
    router.HoldUp(Source::Key);
    router.HoldDown(Source::Key, Layout());
    // The gamepad button is still down and still kept here; the sources are tracked apart, so it
    // does not stop the key.
    EXPECT_TRUE(router.GameHeld());

    router.PointerDown(Layout(), {20, 20});
    // Key and pointer are both held for the game at this point, and one call has to let go of
    // both.
    router.ReleaseAll();
    EXPECT_FALSE(router.GameHeld());
    EXPECT_EQ(Layout().TopModal(), nullptr);
    drawer->SetActive(true);
    EXPECT_EQ(Layout().TopModal()->object, drawer);
}

}  // namespace
