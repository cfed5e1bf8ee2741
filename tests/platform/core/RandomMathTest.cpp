/*
 * Checks the random source, the Euler conversions and the gradient and colour blending of the core
 * library through their public calls. The random tests share one global generator, so each calls
 * SetSeed before drawing and does not depend on which test ran earlier. Conversions and blends are
 * compared within small tolerances, while the sequence and equal-bounds checks are exact.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Math.hpp"
#include "platform/core/Random.hpp"

using namespace platform;

namespace {

TEST(Random, ReadingAndRestoringTheSeedLeavesTheSequenceUntouched) {
    Random::SetSeed(42);
    std::vector<int> plain;
    for (int i = 0; i < 5; ++i) plain.push_back(Random::Range(0, 1000));

    Random::SetSeed(42);
    std::vector<int> interrupted;
    for (int i = 0; i < 5; ++i) {
        // The detour draws from another seed between the second and third values. Seed() must
        // therefore capture the position in the sequence, not just the number 42, or the third
        // value would repeat the first.
        if (i == 2) {
            auto saved = Random::Seed();
            Random::SetSeed(7);
            Random::Range(0, 1000);
            Random::SetSeed(saved);
        }
        interrupted.push_back(Random::Range(0, 1000));
    }
    EXPECT_EQ(plain, interrupted);
}

TEST(Random, IntegerDrawExcludesMaxAndEqualBoundsGiveMin) {
    Random::SetSeed(1);
    EXPECT_EQ(Random::Range(5, 5), 5);
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 3000; ++i) {
        int value = Random::Range(0, 3);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 3);
        ++seen[value];
    }
    // 3000 draws over three values average 1000 each with a standard deviation of about 26, so 800
    // leaves ample room for chance.
    for (int count : seen) EXPECT_GT(count, 800);
}

TEST(Random, FloatDrawStaysWithinBothBounds) {
    Random::SetSeed(3);
    for (int i = 0; i < 10000; ++i) {
        float value = Random::Range(-1.5f, 2.5f);
        ASSERT_GE(value, -1.5f);
        ASSERT_LE(value, 2.5f);
    }
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

TEST(Euler, RoundTripsAndNormalises) {
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-90, 0, 0}, {270, 0, 0}},
        {{0, 370, 0}, {0, 10, 0}},
        {{45, 135, 270}, {45, 135, 270}},
    };
    for (const auto& c : cases) {
        Vector3 back = QuaternionToEuler(EulerToQuaternion(c.in));
        for (int axis = 0; axis < 3; ++axis) {
            // Angles are compared around the circle: 359.9995 against 0 gives 0.0005, not almost
            // 360.
            float diff = std::fmod(std::abs(back[axis] - c.out[axis]), 360.0f);
            EXPECT_LT(std::min(diff, 360.0f - diff), 1e-3f)
                << c.in.x << "," << c.in.y << "," << c.in.z << " axis " << axis;
        }
    }
}

TEST(Euler, YawTurnsAboutTheUpAxis) {
    Vector3 turned = EulerToQuaternion({0, 90, 0}) * Vector3(0, 0, 1);
    EXPECT_NEAR(turned.x, 1, 1e-5);
    EXPECT_NEAR(turned.z, 0, 1e-5);
}

TEST(GradientAndColor, EvaluateBlendsKeysAndLerpClamps) {
    // The last number of each key is its time, so halfway alpha is (1 + 0.5) / 2 = 0.75.
    Gradient g{{{1, 0, 0, 0}, {0, 0, 1, 1}}, {{1, 0}, {0.5f, 1}}};
    Color mid = g.Evaluate(0.5f);
    EXPECT_FLOAT_EQ(mid.r, 0.5f);
    EXPECT_FLOAT_EQ(mid.b, 0.5f);
    EXPECT_FLOAT_EQ(mid.a, 0.75f);
    EXPECT_EQ(Color::Lerp(Color::White(), Color::Red(), 2.0f), Color::Red());
}

}  // namespace
