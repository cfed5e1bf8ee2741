#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/render/RenderScaleGovernor.hpp"

namespace {

using platform::RenderScaleGovernor;

constexpr float kBudget = 1.0f / 60;
constexpr float kMs = 0.001f;

struct Change {
    long frame;
    float scale;
    bool operator==(const Change&) const = default;
};

// Feeds `frames` frame times, each chosen from the scale it is drawn at; the changes of scale
// and the frame after which each came.
std::vector<Change> Feed(RenderScaleGovernor& governor, long frames,
                         const std::function<float(float scale, long frame)>& frameTime,
                         long first = 0) {
    std::vector<Change> changes;
    for (long frame = first; frame < first + frames; ++frame) {
        const float before = governor.Scale();
        governor.Add(frameTime(before, frame));
        if (governor.Scale() != before) changes.push_back({frame, governor.Scale()});
    }
    return changes;
}

TEST(RenderScaleGovernor, EarlyFramesSingleHitchesAndASlowStartKeepTheFullScale) {
    RenderScaleGovernor governor(kBudget);
    // A first window of slow frames, then two frames of three times the budget in every window
    // of thirty.
    const auto changes = Feed(governor, 6000, [](float, long frame) {
        if (frame < static_cast<long>(RenderScaleGovernor::kWindow)) return 100 * kMs;
        return frame % 15 == 7 ? 50 * kMs : 5 * kMs;
    });
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(governor.Scale(), 1.0f);
}

TEST(RenderScaleGovernor, LateFramesLowerItStepByStepToTheSmallestAndEarlyOnesRaiseItAgain) {
    RenderScaleGovernor governor(kBudget);
    const long window = RenderScaleGovernor::kWindow;
    // One step for each late window; the first window and the one after a step are not
    // judged.
    const auto down = Feed(governor, 40 * window, [](float, long) { return 25 * kMs; });
    EXPECT_EQ(down, (std::vector<Change>{{2 * window - 1, 0.9f},
                                         {4 * window - 1, 0.8f},
                                         {6 * window - 1, 0.7f},
                                         {8 * window - 1, 0.6f},
                                         {10 * window - 1, 0.5f}}));
    // Frames this quick are early at every step: one step up for each four early windows.
    const long start = 40 * window;
    const auto up = Feed(
        governor, 40 * window, [](float, long) { return 3 * kMs; }, start);
    ASSERT_EQ(up.size(), 5u);
    for (size_t i = 0; i < up.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(up[i].frame, start + static_cast<long>(5 * i + 4) * window - 1);
        EXPECT_EQ(up[i].scale, RenderScaleGovernor::kSteps[4 - i]);
    }
    EXPECT_EQ(governor.Scale(), 1.0f);
}

// Frames that cost with their pixels, early at 0.8 and late at 0.9: the scale settles at a step
// where frames are on time and stays there, from above and from below.
TEST(RenderScaleGovernor, SettlesWithoutFlickerBetweenSteps) {
    auto frameTime = [](float scale, long frame) {
        // A little jitter, as real frames have.
        const float jitter = (frame * 7919 % 13) * 0.05f * kMs;
        return 18.5f * kMs * scale * scale + jitter;
    };
    RenderScaleGovernor fromAbove(kBudget);
    const auto settling = Feed(fromAbove, 3000, frameTime);
    ASSERT_FALSE(settling.empty());
    EXPECT_LT(frameTime(fromAbove.Scale(), 0), RenderScaleGovernor::kLate * kBudget);
    EXPECT_TRUE(Feed(fromAbove, 60000, frameTime, 3000).empty());

    RenderScaleGovernor fromBelow(kBudget);
    Feed(fromBelow, 3000, [](float, long) { return 40 * kMs; });
    ASSERT_EQ(fromBelow.Scale(), 0.5f);
    const auto rising = Feed(fromBelow, 6000, frameTime, 3000);
    ASSERT_FALSE(rising.empty());
    EXPECT_GT(fromBelow.Scale(), 0.5f);
    EXPECT_LT(frameTime(fromBelow.Scale(), 0), RenderScaleGovernor::kLate * kBudget);
    EXPECT_TRUE(Feed(fromBelow, 60000, frameTime, 9000).empty());
}

}  // namespace
