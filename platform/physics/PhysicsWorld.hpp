#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/core/Handle.hpp"
#include "platform/core/SceneService.hpp"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btSequentialImpulseConstraintSolver;

namespace platform {

class Collider;
class ContactTracker;
class RigidBody;
class Scene;

// The scene's physics: scene.Service<PhysicsWorld>(). Colliders and bodies join it when they
// become active and enabled and leave it when they stop being so.
//
// Each fixed step: static colliders and kinematic bodies take their objects' world poses
// (only those that moved are touched), Bullet advances once by the fixed delta (no
// substeps), dynamic bodies write their poses back into their transforms, then the contacts
// of the step go to the components of both objects (see Collider).
class PhysicsWorld : public SceneService {
  public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    const Vector3& gravity() const { return gravity_; }
    void SetGravity(const Vector3& gravity);
    // Bullet collision objects in the world: one per static collider, one per body.
    int objectCount() const;

    void FixedStep(float fixedDelta) override;

    // Enabled bodies and colliders enter the world at the start of the next step, so that an
    // object made and placed (or made and hidden again) within a frame costs Bullet nothing
    // until it takes part in a step. This admits them now.
    void AdmitArrivals();

  private:
    void Arrive(Collider& collider);
    void Arrive(RigidBody& body);

    friend class Collider;
    friend class RigidBody;

    void Enter(Collider& collider);
    void Leave(Collider& collider);
    void Reshape(Collider& collider);
    void TriggerChanged(Collider& collider);
    // Puts a collider in the world on the nearest body or as a static collider.
    void Home(Collider& collider);
    void Unhome(Collider& collider);
    RigidBody* FindBody(const Collider& collider) const;
    void AddStatic(Collider& collider);
    void RemoveStatic(Collider& collider);
    // Moves a static collider to its object's current pose when that pose changed.
    void SyncStatic(Collider& collider);
    void PlaceStatic(Collider& collider);

    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);

    Scene& scene_;
    Vector3 gravity_{0, -9.81f, 0};
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<ContactTracker> contacts_;
    std::vector<Handle<RigidBody>> arrivingBodies_;
    std::vector<Handle<Collider>> arrivingColliders_;
    std::vector<Collider*> statics_;
    std::vector<RigidBody*> bodies_;
    std::uint64_t lastId_ = 0;
};

}  // namespace platform
