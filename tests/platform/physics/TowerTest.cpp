/*
 * Plays a small tower through the physics world: rings of eight pieces hang under a turning core,
 * and a ball drops onto them. The constructor prepares an inactive prototype ring, AddRing clones
 * it into bricks or walls, and Spin turns the core before each step. Piece reacts to the contacts
 * and reports through counters owned by the fixture.
 */
#include "PhysicsScene.hpp"

namespace platform::testing {
namespace {

// A ring piece the way the game uses one: a trigger (brick) or a solid (wall) under a ring
// under a spinning core; a brick contact breaks the whole ring once, throwing its pieces off.
class Piece : public Component {
  public:
    // Several pieces can be touched in one step, and each gets this call. The first call detaches
    // all pieces, so later ones find no parent and return before counting.
    void OnTriggerEnter(Collider&) override {
        GameObject* ring = gameObject().parent();
        if (!ring || ring->name() != "ring") return;
        ++*breaks;
        // Index 0 is right each time because SetParent(nullptr) below takes the piece out of the
        // ring; without that the loop would not end.
        while (ring->childCount() > 0) {
            GameObject* piece = ring->GetChild(0);
            auto* body = piece->GetComponent<RigidBody>();
            // The pieces are fully frozen while in the ring, so they must be freed before they can
            // fly. Disabling the collider keeps them from touching anything on the way.
            body->SetConstraints(RigidbodyConstraints::None);
            body->SetVelocity({8, 8, 8});
            body->SetAngularVelocity({3, -2, 1});
            piece->GetComponent<Collider>()->SetEnabled(false);
            piece->SetParent(nullptr);
            piece->scene().Destroy(piece, 3);
        }
        ring->scene().Destroy(ring, 1);
    }
    void OnCollisionEnter(const Collision& collision) override {
        ++*wallHits;
        // The body belongs to the object that hit the wall, and it may be null when that object
        // has none.
        if (collision.rigidbody) collision.rigidbody->SetVelocity({0, 0, 0});
    }

    int* breaks = nullptr;
    int* wallHits = nullptr;
};

class TowerTest : public PhysicsScene {
  protected:
    TowerTest() {
        core = scene.CreateObject("core");
        std::vector<Vector3> corners;
        for (int i = 0; i < 8; ++i) {
            // The block reaches from 0.6 to 1.4 along x, so turning copies about the core's axis
            // lays them out in a circle. It needs no triangles, as the collider is made as a hull.
            corners.emplace_back(i & 1 ? 1.4f : 0.6f, i & 2 ? 0.1f : -0.1f, i & 4 ? 0.35f : -0.35f);
        }
        auto mesh = CollisionMesh::Make(corners, {});

        prototype = scene.CreateObject("prototype");
        // Inactive before the piece is added, so the prototype stays out of the world and its
        // clones start inactive too.
        prototype->SetActive(false);
        GameObject* piece = scene.CreateObject("piece", prototype);
        piece->AddComponent<MeshCollider>(mesh, true)->SetTrigger(true);
        auto* body = piece->AddComponent<RigidBody>();
        body->SetConstraints(RigidbodyConstraints::FreezeAll);
        auto* reaction = piece->AddComponent<Piece>();
        reaction->breaks = &breaks;
        reaction->wallHits = &wallHits;
    }

    GameObject* AddRing(float height, bool walls) {
        GameObject* ring = scene.Instantiate(*prototype, core);
        // Piece breaks only a parent with exactly this name.
        ring->SetName("ring");
        ring->transform().SetLocalPosition({0, height, 0});
        GameObject* first = ring->GetChild(0);
        for (int k = 1; k < 8; ++k) {
            GameObject* copy = scene.Instantiate(*first, ring);
            copy->transform().SetLocalEulerAngles({0, 45.0f * k, 0});
        }
        for (size_t k = 0; k < ring->childCount(); ++k) {
            // The kind is chosen while the ring is still inactive, so no piece enters the world as
            // the wrong one.
            ring->GetChild(k)->GetComponent<Collider>()->SetTrigger(!walls);
        }
        ring->SetActive(true);
        return ring;
    }

    void Spin(int steps) {
        for (int i = 0; i < steps; ++i) {
            // The angle comes from scene time, 40 degrees per second, so successive calls continue
            // the same turn.
            core->transform().SetLocalEulerAngles(
                {0, 40 * static_cast<float>(scene.clock().time()), 0});
            Step();
        }
    }

    GameObject* core;
    GameObject* prototype;
    int breaks = 0;
    int wallHits = 0;
};

TEST_F(TowerTest, AFallingBallBreaksABrickRingOnceAndStopsOnAWallRing) {
    AddRing(0, false);
    AddRing(-1.5f, true);
    Settle();
    EXPECT_EQ(world().objectCount(), 16);

    GameObject* ball = scene.CreateObject("ball");
    ball->transform().SetLocalPosition({1, 1, 0});
    ball->AddComponent<SphereCollider>(Vector3(0, 0, 0), 0.2f);
    auto* ballBody = ball->AddComponent<RigidBody>();
    ballBody->SetUseGravity(false);
    ballBody->SetConstraints(RigidbodyConstraints::FreezeRotation |
                             RigidbodyConstraints::FreezePositionX |
                             RigidbodyConstraints::FreezePositionZ);
    ballBody->SetVelocity({0, -6, 0});
    // At speed 6 the ball would travel 3.6 in these 0.6 s and end at y = -2.6. It crosses the
    // brick ring, since triggers do not hold it, and must rest near -1.2 on the walls.
    Spin(30);

    EXPECT_EQ(breaks, 1) << "several pieces touched in one step still break the ring once";
    EXPECT_GE(wallHits, 1) << "one per wall piece under the ball";
    EXPECT_GT(ball->transform().position().y, -1.5f + 0.1f + 0.2f - 0.05f) << "held by the wall";

    // The thrown pieces fly under gravity and are gone after 3 s; the broken ring after 1 s.
    size_t before = scene.LiveObjectCount();
    Spin(160);
    // Eight pieces and their ring are gone. The break came early in the first 30 steps, so a
    // further 3.2 s outlasts the longest delay of 3 s.
    EXPECT_EQ(scene.LiveObjectCount(), before - 9);
    EXPECT_EQ(world().objectCount(), 9) << "the wall ring and the ball";
}

TEST_F(TowerTest, ThrownPiecesFallFromWhereTheyWere) {
    GameObject* ring = AddRing(0, false);
    GameObject* piece = ring->GetChild(3);
    Spin(10);
    Vector3 start = piece->transform().position();
    auto* body = piece->GetComponent<RigidBody>();
    // Called directly, without a ball; the argument is not used.
    piece->GetComponent<Piece>()->OnTriggerEnter(*piece->GetComponent<Collider>());
    Step(10);
    // The piece keeps its world position when it leaves the turned ring, then flies 8 * 0.2 s =
    // 1.6 along x.
    EXPECT_NEAR(piece->transform().position().x, start.x + 8 * 0.2f, 1e-3f);
    EXPECT_LT(body->velocity().y, 8 - 9.81f * 0.2f + 0.01f);
    EXPECT_TRUE(body->colliders().empty());
}

}  // namespace
}  // namespace platform::testing
