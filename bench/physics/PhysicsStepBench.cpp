/*
 * Times one fixed physics step of a ball falling past a turning stack of wedge-shaped mesh
 * colliders. Tower builds the whole scene in its constructor; each Step then turns the core and
 * runs the world's FixedStep, so the timing includes the effect of the changed transform. The
 * benchmark arguments choose how a piece is represented and how many rings exist. Every run asks
 * for 25 active rings, so the 200-ring run differs from the 25-ring one by its 175 inactive rings.
 */
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/core/Scene.hpp"
#include "platform/physics/MeshCollider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/physics/SphereCollider.hpp"

namespace platform {
namespace {

constexpr int kPiecesPerRing = 8;
constexpr float kRingSpacing = 0.28f;

// One ring piece: a 45-degree slice of a flat annulus, as vertices and triangles.
std::shared_ptr<const CollisionMesh> WedgeMesh() {
    constexpr int kArcSteps = 4;
    std::vector<Vector3> vertices;
    for (int i = 0; i <= kArcSteps; ++i) {
        // Five stations at 0, 11.25, 22.5, 33.75 and 45 degrees, each with four vertices, give 20
        // in all.
        float angle = glm::radians(45.0f) * static_cast<float>(i) / kArcSteps;
        // The nesting order is what the index formula below relies on: radius 0.6 is r = 0, y =
        // -0.1 is h = 0, and height varies fastest.
        for (float radius : {0.6f, 1.4f}) {
            for (float y : {-0.1f, 0.1f}) {
                vertices.emplace_back(radius * std::cos(angle), y, radius * std::sin(angle));
            }
        }
    }
    // Vertex (i, r, h) is at 4 i + 2 r + h.
    auto at = [](int i, int r, int h) { return static_cast<std::uint32_t>(4 * i + 2 * r + h); };
    std::vector<std::uint32_t> indices;
    // Splits a face along its a-c diagonal. Corners must keep one winding: in each call below, (b
    // - a) x (c - a) points into the solid.
    auto quad = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        indices.insert(indices.end(), {a, b, c, a, c, d});
    };
    // Top, bottom, outer wall and inner wall of each step; the faces between neighbouring steps
    // are inside the solid and are left out.
    for (int i = 0; i < kArcSteps; ++i) {
        quad(at(i, 0, 1), at(i, 1, 1), at(i + 1, 1, 1), at(i + 1, 0, 1));
        quad(at(i, 0, 0), at(i + 1, 0, 0), at(i + 1, 1, 0), at(i, 1, 0));
        quad(at(i, 1, 0), at(i + 1, 1, 0), at(i + 1, 1, 1), at(i, 1, 1));
        quad(at(i, 0, 0), at(i, 0, 1), at(i + 1, 0, 1), at(i + 1, 0, 0));
    }
    // The two end caps close the solid: 16 quads from the loop and these 2 make 36 triangles.
    quad(at(0, 0, 0), at(0, 1, 0), at(0, 1, 1), at(0, 0, 1));
    quad(at(kArcSteps, 0, 0), at(kArcSteps, 0, 1), at(kArcSteps, 1, 1), at(kArcSteps, 1, 0));
    return CollisionMesh::Make(std::move(vertices), std::move(indices));
}

// The values travel through the benchmark's integer arguments and are cast back in BM_PhysicsStep.
enum class PieceKind { ConvexFrozenBody, ConvexStatic, TrianglesStatic };

// A tower of rings on a spinning core (the visible ones active, the rest inactive) and a
// ball falling through it, the way the game's road looks to the physics world.
class Tower {
  public:
    Tower(PieceKind kind, int activeRings, int totalRings) {
        core_ = scene_.CreateObject("core");
        // One mesh is shared by every collider, 1600 of them at 200 rings.
        auto mesh = WedgeMesh();
        for (int r = 0; r < totalRings; ++r) {
            GameObject* ring = scene_.CreateObject("ring", core_);
            ring->SetActive(r < activeRings);
            ring->transform().SetLocalPosition({0, -kRingSpacing * r, 0});
            ring->transform().SetLocalEulerAngles({0, 7.0f * r, 0});
            for (int k = 0; k < kPiecesPerRing; ++k) {
                GameObject* piece = scene_.CreateObject("piece", ring);
                piece->transform().SetLocalEulerAngles({0, 45.0f * k, 0});
                bool convex = kind != PieceKind::TrianglesStatic;
                auto* collider = piece->AddComponent<MeshCollider>(mesh, convex);
                // Pieces 0, 3 and 6 of a ring are solid, the other five are triggers.
                collider->SetTrigger(k % 3 != 0);
                if (kind == PieceKind::ConvexFrozenBody) {
                    piece->AddComponent<RigidBody>()->SetConstraints(
                        RigidbodyConstraints::FreezeAll);
                }
            }
        }
        ball_ = scene_.CreateObject("ball");
        ball_->AddComponent<SphereCollider>(Vector3(0, 0, 0), 0.15f)->SetTrigger(true);
        ballBody_ = ball_->AddComponent<RigidBody>();
        // Without gravity the fall speed comes from Restart, not from how long the ball has been
        // falling.
        ballBody_->SetUseGravity(false);
        ballBody_->SetConstraints(RigidbodyConstraints::FreezeRotation);
        Restart();
    }

    // One physics step as the scene runs it, after the core turned.
    void Step() {
        // The limit is y = -7, just under the last active ring at 24 * -0.28 = -6.72, so the ball
        // doesn't spend steps beside inactive rings.
        if (ballBody_->position().y < -kRingSpacing * 25) Restart();
        angle_ += 1.5f;
        core_->transform().SetLocalEulerAngles({0, angle_, 0});
        world().FixedStep(Clock::kFixedDelta);
    }

    PhysicsWorld& world() { return scene_.Service<PhysicsWorld>(); }

  private:
    void Restart() {
        // x = 1 is midway between the wedge radii 0.6 and 1.4, so the ball's path crosses the
        // rings.
        ballBody_->SetPosition({1, 0.5f, 0});
        ballBody_->SetVelocity({0, -6, 0});
    }

    Scene scene_;
    GameObject* core_;
    GameObject* ball_;
    RigidBody* ballBody_;
    float angle_ = 0;
};

void BM_PhysicsStep(benchmark::State& state) {
    Tower tower(static_cast<PieceKind>(state.range(0)), 25, static_cast<int>(state.range(1)));
    // Untimed steps first, so that one-time work of the early steps stays out of the result.
    for (int i = 0; i < 50; ++i) tower.Step();
    for (auto _ : state) tower.Step();
    state.counters["objects"] = tower.world().objectCount();
}
BENCHMARK(BM_PhysicsStep)
    ->ArgNames({"kind", "rings"})
    ->Args({static_cast<int>(PieceKind::ConvexFrozenBody), 25})
    ->Args({static_cast<int>(PieceKind::ConvexFrozenBody), 200})
    ->Args({static_cast<int>(PieceKind::ConvexStatic), 25})
    ->Args({static_cast<int>(PieceKind::TrianglesStatic), 25})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace platform
