/*
 * Builds roads from small templates and checks the settings chosen for a level, the wall masks,
 * the scale wave, and the placing, hiding and rebuilding of rings. A test fills the two settings
 * lists, calls Awake and then Build, and reads the result from the children of core: rings in
 * order from the top, then the finish. Mask and scale tests call static functions and need no
 * road, only a known random seed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "level/Figure.hpp"
#include "level/FigurePart.hpp"
#include "level/RoadBuilder.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"

using platform::GameObject;
using platform::Vector3;

namespace {

RoadSettings Settings(int length, int startEmpty = 5) {
    RoadSettings s;
    s.length = length;
    s.startEmpty = startEmpty;
    return s;
}

// A road builder over a core, with a ring template of `pieces` pieces and a finish template.
class RoadBuilderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Walls are drawn at random, so a fixed seed keeps the built roads the same from run to
        // run.
        platform::Random::SetSeed(11);
        GameObject* templates = scene.CreateObject("templates");
        templates->SetActive(false);
        shape = scene.CreateObject("ring", templates);
        // The template holds a single piece; an active copy ends up with m_numParts of them, here
        // eight.
        shape->AddComponent<Figure>()->m_numParts = 8;
        scene.CreateObject("piece", shape)->AddComponent<FigurePart>();
        finish = scene.CreateObject("finish", templates);
        GameObject* roadObject = scene.CreateObject("road");
        builder = roadObject->AddComponent<RoadBuilder>();
        core = scene.CreateObject("core", roadObject);
        column = scene.CreateObject("column", roadObject);
        builder->m_objCore = core;
        builder->m_objCylinder = column;
        builder->m_prefFinish = finish;
    }
    // Returns the number of rings without the finish: 40 for a core that then has 41 children.
    int Build(int level) { return builder->Build(level, Skin{}, shape); }
    int CountWalls(GameObject* ring) {
        int walls = 0;
        for (size_t i = 0; i < ring->childCount(); ++i) {
            walls += ring->GetChild(i)->GetComponent<FigurePart>()->IsWall();
        }
        return walls;
    }

    platform::Scene scene;
    GameObject* shape = nullptr;
    GameObject* finish = nullptr;
    GameObject* core = nullptr;
    GameObject* column = nullptr;
    RoadBuilder* builder = nullptr;
};

TEST_F(RoadBuilderTest, SettingsServeTwoLevelsEachThenLoopWithGrowingLength) {
    // Five entries of lengths 10 to 14 serve levels 1 to 9 by level / 2: level 3 gives index 1 and
    // length 11, level 9 gives index 4 and length 14. From level 10 the loop list takes over with
    // length 100 + 2 * (level - 10), held at 200: level 12 gives 104, level 60 just reaches 200
    // and level 75 stays there.
    for (int j = 0; j < 5; ++j) builder->m_settings.push_back(Settings(10 + j));
    builder->m_seetingsLoop = {Settings(7), Settings(8)};
    struct Case {
        int level;
        int length;  // identifies the entry; loop entries report their overwritten length
        int startEmpty;
    } cases[] = {{1, 10, 5},   {2, 11, 5},   {3, 11, 5},   {9, 14, 5},  {10, 100, 5},
                 {11, 102, 5}, {12, 104, 5}, {60, 200, 5}, {75, 200, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(builder->GetSettings(c.level).length, c.length) << "level " << c.level;
    }
    EXPECT_EQ(builder->m_seetingsLoop[1].length, 8) << "the stored entry keeps its length";

    // A selected level overrides the argument and indexes the two lists as one: 6 is past the five
    // plain entries, so it means loop entry 1, whose stored length 8 is not overwritten. 2 is
    // plain entry 2, length 12.
    builder->m_selectLevel = 6;
    EXPECT_EQ(builder->GetSettings(1).length, 8);
    builder->m_selectLevel = 2;
    EXPECT_EQ(builder->GetSettings(40).length, 12);
}

TEST_F(RoadBuilderTest, WallMaskNeverClosesARingAndOpensASecondGapHighUp) {
    for (std::uint64_t seed = 0; seed < 300; ++seed) {
        platform::Random::SetSeed(seed);
        // Ten entries for a ring of eight, filled with a value that is neither gap nor wall, so a
        // write past the ring would show.
        std::vector<int> mask(10, 7);
        RoadBuilder::FillArrayWall(mask, 8, 100, 0.6f);
        EXPECT_EQ(std::count(mask.begin(), mask.begin() + 8, 0), 1) << seed;
        EXPECT_EQ(mask[8], 7) << "entries past the ring keep their value";

        // The vector still holds the gap of the first fill; unless it is overwritten, it adds to
        // the count here.
        RoadBuilder::FillArrayWall(mask, 8, 100, 0.2f);
        auto zeros = std::count(mask.begin(), mask.begin() + 8, 0);
        EXPECT_TRUE(zeros == 1 || zeros == 2) << seed;
    }
    // Starting from zeros, a count of 1 also proves that the other two entries were set to walls.
    std::vector<int> small(10, 0);
    RoadBuilder::FillArrayWall(small, 3, 100, 0.0f);
    EXPECT_EQ(std::count(small.begin(), small.begin() + 3, 0), 1) << "fewer than 4 pieces";
}

TEST_F(RoadBuilderTest, SecondGapAvoidsTheNeighboursOfTheFirstWhenItCan) {
    int adjacent = 0, twoGaps = 0;
    for (std::uint64_t seed = 0; seed < 2000; ++seed) {
        platform::Random::SetSeed(seed);
        std::vector<int> mask(10, 1);
        RoadBuilder::FillArrayWall(mask, 10, 100, 0.0f);
        std::vector<int> gaps;
        for (int k = 0; k < 10; ++k) {
            if (mask[k] == 0) gaps.push_back(k);
        }
        // Gaps are gathered in ascending order, so neighbours such as 3 and 4 differ by 1. The
        // lower bound on twoGaps keeps the adjacency check from passing merely because second gaps
        // were rare.
        if (gaps.size() == 2) {
            ++twoGaps;
            adjacent += gaps[1] - gaps[0] == 1;
        }
    }
    EXPECT_GT(twoGaps, 1500);
    EXPECT_LT(adjacent, 20) << "only the tenth draw may land next to the first gap";
}

TEST_F(RoadBuilderTest, ScaleWaveDependsOnTheLevelAloneAndLeavesTheSequenceAlone) {
    platform::Random::SetSeed(5);
    const float first = RoadBuilder::GetScale(7, 40, 3);
    // These draws move the shared sequence on; an equal scale afterwards shows that it does not
    // depend on the position in that sequence.
    platform::Random::Range(0, 1000);
    platform::Random::Range(0.0f, 1.0f);
    EXPECT_EQ(RoadBuilder::GetScale(7, 40, 3), first);
    EXPECT_GE(first, 0.9f);
    EXPECT_LE(first, 1.1f);

    platform::Random::SetSeed(9);
    // The reverse direction: from the same seed, the first draw must be equal with and without a
    // GetScale call before it.
    const int plain = platform::Random::Range(0, 1 << 30);
    platform::Random::SetSeed(9);
    RoadBuilder::GetScale(1, 40, 3);
    EXPECT_EQ(platform::Random::Range(0, 1 << 30), plain);
}

TEST_F(RoadBuilderTest, DefaultRoadHas40RingsWallsOnlyAfterTheEmptyStartAndAFinish) {
    builder->m_settings = {Settings(40)};
    builder->m_seetingsLoop = {Settings(40)};
    // The builder was added with empty lists, so Awake is called by hand once they are filled.
    builder->Awake();
    EXPECT_EQ(Build(1), 40);
    ASSERT_EQ(core->childCount(), 41u);
    for (int idx = 0; idx < 5; ++idx) EXPECT_EQ(CountWalls(core->GetChild(idx)), 0) << idx;
    int walls = 0;
    for (int idx = 5; idx < 40; ++idx) walls += CountWalls(core->GetChild(idx));
    EXPECT_GT(walls, 0);
    for (int idx = 0; idx < 40; ++idx) {
        GameObject* ring = core->GetChild(idx);
        EXPECT_EQ(ring->childCount(), 8u);
        // The first 25 rings start active. The later ones are hidden but already have their eight
        // pieces.
        EXPECT_EQ(ring->activeSelf(), idx < 25) << idx;
        EXPECT_NEAR(ring->transform().localPosition().y, -0.28f * idx, 1e-5);
    }
    EXPECT_NEAR(core->GetChild(40)->transform().localPosition().y, -0.28f * 40, 1e-4);
    // h is 12.32, the 40 rings plus four steps. The centre lies at 0.84 - 6.16 = -5.32, so a
    // column of that height runs from three steps above the first ring to -11.48, one step below
    // the finish at -11.2. The scale is h / 2, which suits a mesh two units high at scale 1.
    const float h = 0.28f * 44;
    EXPECT_NEAR(column->transform().localScale().y, h / 2, 1e-4);
    EXPECT_NEAR(column->transform().localPosition().y, 3 * 0.28f - h / 2, 1e-4);
}

TEST_F(RoadBuilderTest, EmptyStartCoveringTheRoadPutsTheFinishOneStepDown) {
    builder->m_settings = {Settings(4, 4)};
    builder->m_seetingsLoop = {Settings(4, 4)};
    builder->Awake();
    EXPECT_EQ(Build(1), 4);
    EXPECT_EQ(core->childCount(), 5u);
    // The finish sits at -0.28, not at the -1.12 that four steps would give.
    EXPECT_EQ(core->GetChild(4)->transform().localPosition(), Vector3(0, -0.28f, 0));
}

TEST_F(RoadBuilderTest, VisibilityAndTopRingFollowBreaksAndRebuilds) {
    builder->m_settings = {Settings(30)};
    builder->m_seetingsLoop = {Settings(30)};
    builder->Awake();
    Build(1);
    EXPECT_TRUE(core->GetChild(24)->activeSelf());
    EXPECT_FALSE(core->GetChild(25)->activeSelf());
    builder->UpdateVisible();
    EXPECT_TRUE(core->GetChild(25)->activeSelf());

    // Emptied rings and hidden rings are skipped.
    for (int idx = 0; idx < 2; ++idx) {
        // DestroyImmediate lowers childCount within the loop; a removal put off to the end of the
        // frame would leave the loop running forever.
        GameObject* ring = core->GetChild(idx);
        while (ring->childCount() > 0) scene.DestroyImmediate(ring->GetChild(0));
    }
    EXPECT_EQ(builder->TopFigurePos(), core->GetChild(2)->transform().position());
    // Index 30 is the finish, so nothing under core stays active and the answer falls back to the
    // origin.
    for (int idx = 2; idx < 31; ++idx) core->GetChild(idx)->SetActive(false);
    EXPECT_EQ(builder->TopFigurePos(), Vector3(0, 0, 0));

    Build(1);
    scene.Frame(0.02f);
    EXPECT_EQ(core->childCount(), 31u) << "the old road is gone at the end of the frame";
}

TEST_F(RoadBuilderTest, RingsTakeColoursAlongTheRoadAndMaskedWallsTheWallColour) {
    Figure* ring = scene.Instantiate(*shape, core)->GetComponent<Figure>();
    ring->gameObject().SetActive(true);
    ASSERT_EQ(ring->Parts().size(), 8u);
    // Only the value 1 makes a wall: the 2 at index 2 gives a plain piece. The last two entries
    // have no piece and are ignored.
    std::vector<int> mask = {1, 0, 2, 1, 0, 0, 0, 1, 1, 1};
    ring->SetMask(mask, platform::Color::White(), platform::Color::Red());
    std::vector<bool> walls;
    for (const auto& part : ring->Parts()) walls.push_back(part->IsWall());
    EXPECT_EQ(walls, (std::vector<bool>{true, false, false, true, false, false, false, true}));
}

TEST_F(RoadBuilderTest, PiecesAreTurnedEvenlyAboutTheRingAxis) {
    GameObject* copy = scene.Instantiate(*shape, core);
    copy->transform().SetLocalPosition({0, -1, 0});
    copy->SetActive(true);
    for (size_t k = 0; k < copy->childCount(); ++k) {
        // Eight pieces share 360 degrees, so piece k is turned by 45 * k, up to 315 for the last.
        Vector3 angles = copy->GetChild(k)->transform().localEulerAngles();
        EXPECT_NEAR(angles.y, std::fmod(45.0f * k, 360.0f), 1e-3) << k;
    }
}

}  // namespace
