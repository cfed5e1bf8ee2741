#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/Figure.hpp"
#include "level/FigurePart.hpp"
#include "level/HiddenPieces.hpp"
#include "platform/core/Scene.hpp"
#include "platform/render/MeshRenderer.hpp"

using platform::GameObject;

namespace {

constexpr int kRings = 5;

// Five rings of six pieces, the first piece from angle 0, under an eye in front of the tower
// and above it, as the game's camera is. Seen from there, only the piece from 240 to 300
// degrees lies wholly on the far side.
class HiddenPiecesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject* templates = scene.CreateObject("templates");
        templates->SetActive(false);
        GameObject* shape = scene.CreateObject("ring", templates);
        shape->AddComponent<Figure>()->m_numParts = 6;
        GameObject* piece = scene.CreateObject("piece", shape);
        piece->AddComponent<FigurePart>();
        piece->AddComponent<platform::MeshRenderer>();
        GameObject* eye = scene.CreateObject("eye");
        eye->transform().SetPosition({0, 2.0f, -4.6f});
        core = scene.CreateObject("core");
        core->AddComponent<HiddenPieces>()->m_eye = eye;
        for (int i = 0; i < kRings; ++i) {
            GameObject* ring = scene.Instantiate(*shape, core);
            ring->SetActive(true);
            ring->transform().SetLocalPosition({0, -0.28f * static_cast<float>(i), 0});
            rings.push_back(ring);
        }
    }
    void Frame() { scene.Frame(1.0f / 60); }
    // Which of a ring's pieces are drawn, as a string of 1s and 0s in piece order.
    static std::string Drawn(const GameObject& ring) {
        std::string drawn;
        for (size_t i = 0; i < ring.childCount(); ++i) {
            drawn +=
                ring.GetChild(i)->GetComponent<platform::MeshRenderer>()->enabled() ? '1' : '0';
        }
        return drawn;
    }

    platform::Scene scene;
    GameObject* core = nullptr;
    std::vector<GameObject*> rings;
};

TEST_F(HiddenPiecesTest, OnlyRingsUnderTwoStandingRingsLoseTheirFarSide) {
    Frame();
    const char* const expected[kRings] = {"111111", "111111", "111101", "111101", "111101"};
    for (int i = 0; i < kRings; ++i) EXPECT_EQ(Drawn(*rings[i]), expected[i]) << "ring " << i;

    // Once the top ring breaks, the third one has a single standing ring above it.
    rings[0]->GetComponent<Figure>()->_TriggerEnter(
        *rings[0]->GetChild(0)->GetComponent<FigurePart>(), {0, 0, 0});
    Frame();
    EXPECT_EQ(Drawn(*rings[2]), "111111");
    EXPECT_EQ(Drawn(*rings[3]), "111101");
}

TEST_F(HiddenPiecesTest, APieceThatLeavesItsRingIsDrawnAgain) {
    Frame();
    GameObject* farPiece = rings[3]->GetChild(4);
    ASSERT_FALSE(farPiece->GetComponent<platform::MeshRenderer>()->enabled());
    // A broken ring hands its pieces to the road, where they fly off in sight.
    rings[3]->GetComponent<Figure>()->_TriggerEnter(
        *rings[3]->GetChild(0)->GetComponent<FigurePart>(), {0, 0, 0});
    Frame();
    EXPECT_TRUE(farPiece->GetComponent<platform::MeshRenderer>()->enabled());
    EXPECT_EQ(Drawn(*rings[4]), "111111") << "the ring under the broken one";
}

TEST_F(HiddenPiecesTest, TurnedOffItDrawsEveryPiece) {
    Frame();
    core->GetComponent<HiddenPieces>()->SetEnabled(false);
    for (const GameObject* ring : rings) EXPECT_EQ(Drawn(*ring), "111111");
}

}  // namespace
