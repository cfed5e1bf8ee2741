/*
 * Runs different kinds of effect through the queue of one object and checks, at chosen frames,
 * what they write to its transform, text, image or sprite. An effect is added, frames are stepped,
 * and the value is read at the start, on the way or after the end, when the queue should be empty.
 * The frame count in a test is therefore one starting frame plus the running time divided by the
 * frame length.
 */
#include <memory>

#include "effects/FxChangeTexture.hpp"
#include "effects/FxGravity.hpp"
#include "effects/FxMove.hpp"
#include "effects/FxMoveTo.hpp"
#include "effects/FxOpacity.hpp"
#include "effects/FxRotate.hpp"
#include "effects/FxScale.hpp"
#include "effects/FxScore.hpp"
#include "effects/FxTurnActive.hpp"
#include "platform/widgets/Image.hpp"
#include "platform/widgets/Text.hpp"
#include "tests/effects/EffectFixture.hpp"

using platform::Vector3;

namespace {

using EffectKinds = EffectFixture;

// The first frame starts an effect (lifetime 0); each later frame of 0.01 s adds 0.01 s.
constexpr int kFramesPerTenth = 10;
// Frames of 1/64 s add up exactly, for tests that name the very frame an effect ends in.
constexpr float kExactFrame = 1.0f / 64;

TEST_F(EffectKinds, ScaleEasesOutAndLandsExactlyOnItsEnd) {
    proc->AddEffect(std::make_shared<FxScale>(Vector3(1), Vector3(1.2f, 1, 1.2f), 0.1f, false));
    Frames(1 + kFramesPerTenth / 2);
    Vector3 half = object->transform().localScale();
    // A sine ease-out has covered sin(45 degrees) = 0.707 of the way at half time: 1 + 0.2 x 0.707
    // = 1.141. A linear one would be at 1.1.
    EXPECT_NEAR(half.x, 1.141f, 1e-3);
    EXPECT_NEAR(half.y, 1.0f, 1e-6);
    // One frame more than the remaining five, because ten additions of 0.01f may fall just short
    // of 0.1.
    Frames(kFramesPerTenth / 2 + 1);
    EXPECT_EQ(object->transform().localScale(), Vector3(1.2f, 1, 1.2f));
    EXPECT_FALSE(proc->HasEffects());
}

TEST_F(EffectKinds, ScoreCountsWithTruncation) {
    auto* text = object->AddComponent<platform::Text>();
    proc->AddEffect(std::make_shared<FxScore>(0, 100, 1.0f));
    // No flag was passed, so this is the default: a running score does not hold up the effects
    // behind it.
    EXPECT_TRUE(proc->BackEffect()->IsNext());
    Frames(1 + 5 * kFramesPerTenth);
    // The eased value at half time is about 70.7, which rounding would turn into 71.
    EXPECT_EQ(text->text, "70");
    Frames(5 * kFramesPerTenth + 1);
    EXPECT_EQ(text->text, "100");
}

TEST_F(EffectKinds, GravityLastsTwoSecondsAlongsideTheNext) {
    auto gravity = std::make_shared<FxGravity>();
    proc->AddEffect(gravity);
    EXPECT_TRUE(gravity->IsNext());
    Frames(1);
    Vector3 start = object->transform().position();
    Frames(10);
    EXPECT_GT(object->transform().position().y, start.y) << "drifts up at first";
    // Together with the ten before, 210 frames or 2.1 s have run, just past the two seconds.
    Frames(200);
    EXPECT_FALSE(proc->HasEffects());
    Vector3 end = object->transform().position();
    Frames(5);
    EXPECT_EQ(object->transform().position(), end);
}

TEST_F(EffectKinds, TurnActiveActsOnceAtTheEndAndHoldsTheQueue) {
    platform::GameObject* child = scene.CreateObject("child", object);
    auto hide = std::make_shared<FxTurnActive>(false, 0.5f, false);
    auto behind = std::make_shared<FxMove>(Vector3(1, 0, 0), 0.1f, false);
    proc->AddEffect(hide)->SetTargetObjName("child");
    proc->AddEffect(behind);
    // After the starting frame, 31 frames make 31/64 = 0.484 s, still short of 0.5. The next one
    // reaches 32/64 exactly, and the waiting move starts in that same frame.
    Frames(1 + 31, kExactFrame);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(behind->isStarted());
    Frames(1, kExactFrame);
    EXPECT_FALSE(child->activeSelf());
    EXPECT_TRUE(behind->isStarted());
}

TEST_F(EffectKinds, OpacityChangesOnlyAUiImage) {
    proc->AddEffect(std::make_shared<FxOpacity>(1.0f, 0.0f, 0.125f, false));
    Frames(1 + 8, kExactFrame);
    EXPECT_FALSE(proc->HasEffects()) << "ends on time without an image";

    auto* image = object->AddComponent<platform::Image>();
    proc->AddEffect(std::make_shared<FxOpacity>(0.2f, 0.8f, 0.125f, false));
    Frames(1, kExactFrame);
    // The first frame already writes the start value, replacing whatever alpha the image had.
    EXPECT_FLOAT_EQ(image->color.a, 0.2f);
    Frames(8, kExactFrame);
    EXPECT_FLOAT_EQ(image->color.a, 0.8f);
    // Only alpha is written; the colour channels keep their values.
    EXPECT_EQ(image->color.r, 1.0f);
}

TEST_F(EffectKinds, RotationsTurnOneAxisAndKeepTheOthers) {
    object->transform().SetLocalEulerAngles({10, 20, 30});
    proc->AddEffect(std::make_shared<FxRotateY>(20, 110, 0.125f, false));
    Frames(1 + 8, kExactFrame);
    Vector3 angles = object->transform().localEulerAngles();
    EXPECT_NEAR(angles.x, 10, 1e-3);
    EXPECT_NEAR(angles.y, 110, 1e-3);
    EXPECT_NEAR(angles.z, 30, 1e-3);
}

TEST_F(EffectKinds, MovesStartFromWhereTheTargetIsWhenTheyFirstRun) {
    auto moveTo = std::make_shared<FxMoveTo>(Vector3(0, 5, 0), false, 0.125f, false);
    auto move = std::make_shared<FxMove>(Vector3(1, 0, 0), 0.125f, false);
    proc->AddEffect(moveTo);
    proc->AddEffect(move);
    // Moved after both effects were queued but before any frame, so a start position taken at
    // construction would be wrong here.
    object->transform().SetLocalPosition({3, 0, 0});
    Frames(1 + 8, kExactFrame);
    EXPECT_EQ(moveTo->startPos(), Vector3(3, 0, 0));
    // The second move has already started in this frame but has covered no distance yet, so the
    // end of the first is still visible.
    EXPECT_EQ(object->transform().position(), Vector3(0, 5, 0));
    Frames(8, kExactFrame);
    // FxMove adds its vector to the place it started from, (0, 5, 0), whereas FxMoveTo took its
    // vector as the destination.
    EXPECT_EQ(object->transform().position(), Vector3(1, 5, 0));
}

TEST_F(EffectKinds, ChangeTextureSwapsTheSpriteKeepingItsRectangle) {
    auto* renderer = object->AddComponent<platform::SpriteRenderer>();
    auto oldTexture = std::make_shared<platform::Texture2D>(8, 8);
    renderer->sprite = platform::Sprite::Create(oldTexture, {1, 2, 3, 4}, {0, 0});
    auto newTexture = std::make_shared<platform::Texture2D>(16, 16);
    proc->AddEffect(std::make_shared<FxChangeTexture>(renderer, newTexture, 0.125f, false));
    // One starting frame and seven more make 7/64 s, one frame short of 0.125 s, so the old
    // texture must still be there.
    Frames(8, kExactFrame);
    EXPECT_EQ(renderer->sprite->texture, oldTexture);
    Frames(1, kExactFrame);
    EXPECT_EQ(renderer->sprite->texture, newTexture);
    EXPECT_EQ(renderer->sprite->rect, (platform::Rect{1, 2, 3, 4}));
    // Unlike the rectangle, the pivot is not carried over: it was (0, 0) and becomes the centre.
    EXPECT_EQ(renderer->sprite->pivot, glm::vec2(0.5f, 0.5f));
}

}  // namespace
