/*
 * Checks which entry the shape and skin catalogues give for a level: the level modulo the number
 * of entries, wrapped upwards for negative levels. Each test fills m_list by hand in its own scene
 * and reads it back through Instance(), which points at the component constructed last.
 */
#include <gtest/gtest.h>

#include "level/ShapeMan.hpp"
#include "level/SkinMan.hpp"
#include "platform/core/Scene.hpp"

namespace {

TEST(Catalogue, EntriesRepeatByLevelModuloCount) {
    platform::Scene scene;
    auto* shapes = scene.CreateObject("shapes")->AddComponent<ShapeMan>();
    auto* skins = scene.CreateObject("skins")->AddComponent<SkinMan>();
    for (int i = 0; i < 5; ++i) {
        shapes->m_list.emplace_back(scene.CreateObject("shape" + std::to_string(i)));
        skins->m_list.push_back(Skin{{static_cast<float>(i), 0, 0, 1}, {}, {}, {}, {}});
    }
    ASSERT_EQ(ShapeMan::Instance(), shapes);
    ASSERT_EQ(SkinMan::Instance(), skins);
    // With five entries, -6 % 5 is -1 in C++, so the expected entry 4 needs the remainder lifted
    // by the count. Red carries the entry's index for skins.
    struct Case {
        int level;
        int entry;
    } cases[] = {{1, 1}, {6, 1}, {11, 1}, {5, 0}, {4, 4}, {10, 0}, {0, 0}, {-1, 4}, {-6, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(ShapeMan::Instance()->GetShape(c.level)->name(),
                  "shape" + std::to_string(c.entry))
            << c.level;
        EXPECT_EQ(SkinMan::Instance()->GetSkin(c.level).colWall.r, c.entry) << c.level;
    }
}

TEST(Catalogue, OneEntryServesEveryLevelAndTheLastConstructedWins) {
    platform::Scene scene;
    scene.CreateObject("first")->AddComponent<SkinMan>();
    auto* second = scene.CreateObject("second")->AddComponent<SkinMan>();
    second->m_list.push_back(Skin{});
    EXPECT_EQ(SkinMan::Instance(), second);
    for (int level : {1, 2, 97})
        EXPECT_EQ(&SkinMan::Instance()->GetSkin(level), &second->m_list[0]);
}

}  // namespace
