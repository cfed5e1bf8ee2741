#pragma once

#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

class btCompoundShape;
class btEmptyShape;
class btRigidBody;

namespace platform {

class Collider;
class PhysicsWorld;
struct WorldPose;

// Axes a rigid body may not move along or turn about.
enum class RigidbodyConstraints : unsigned {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flags)) != 0;
}

// A body moved by the physics world. Its colliders are those on its object and below it
// (down to the next body). A dynamic body writes its world pose into its object's transform
// after each step; a change made to that transform by anything else teleports it before the
// next step. A kinematic body follows its transform (or MovePosition) and pushes dynamic
// bodies without being pushed. A kinematic body, and one frozen on every axis, meets only
// bodies that physics can move (like a static collider), so that a tower of such pieces
// never tests its pieces against each other. Bodies never fall asleep.
//
// Velocities along frozen axes are dropped. A kinematic or fully frozen body ignores set
// velocities and forces; its velocity reads as the motion of its last step.
//
// Values may be set while the body is out of the world (for example right after
// Instantiate under an inactive parent); they apply when it enters.
class RigidBody : public Component {
  public:
    RigidBody();
    RigidBody(const RigidBody& other);
    ~RigidBody() override;

    float mass() const { return mass_; }
    void SetMass(float mass);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);
    // Radians per second; the angular velocity is clamped to it (7 unless set).
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float radiansPerSecond);

    Vector3 velocity() const;
    void SetVelocity(const Vector3& velocity);
    // Radians per second about each world axis.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& radiansPerSecond);
    // The body's world position; setting it teleports the body and its object at once.
    Vector3 position() const;
    void SetPosition(const Vector3& position);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& rotation);
    // Moves the body to target during the next step, meeting what lies on the way: a dynamic
    // body gets the velocity that reaches target in one step (without gravity), then its
    // own velocity back; a kinematic body sweeps there.
    void MovePosition(const Vector3& target);
    // Force and torque act during the next step only.
    void AddForce(const Vector3& force);
    void AddTorque(const Vector3& torque);

    bool isInWorld() const { return link_.world != nullptr; }
    // The colliders the body moves with.
    const std::vector<Collider*>& colliders() const { return link_.colliders; }

    void OnEnable() final;
    void OnDisable() final;

  private:
    friend class PhysicsWorld;
    friend class ContactTracker;

    // Bullet objects and world membership. A copy starts outside every world.
    struct Link {
        Link();
        Link(const Link&);
        Link& operator=(const Link&) = delete;
        ~Link();

        PhysicsWorld* world = nullptr;
        bool arriving = false;  // enabled, entering the world at the next step
        size_t slot = 0;  // index in the world's body list
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<btCompoundShape> compound;
        std::unique_ptr<btEmptyShape> empty;
        std::vector<Collider*> colliders;  // in the compound's child order
        glm::mat4 syncedMatrix{0.0f};      // the object's world matrix at the last sync
        bool hasMoveTarget = false;
        Vector3 moveTarget{0, 0, 0};
        bool moving = false;  // the current step carries a MovePosition
        Vector3 velocityBeforeMove{0, 0, 0};
        Vector3 stepVelocity{0, 0, 0};  // linear velocity during the last step
    };

    // Creates or configures the Bullet body and adds it to the world.
    void Enter();
    // Takes the body out of the Bullet world; returns the colliders it let go.
    std::vector<Collider*> Leave();
    // Re-adds the body so that Bullet picks up a new kind, shape or filter.
    void Readd();
    // Re-adds the body when it changed between movable and immovable.
    void Rekind(bool wasImmovable);
    void Configure();
    void ApplyGravity();
    void UpdateMassProperties();
    void UpdateResponse();
    void Attach(Collider& collider);
    void Detach(Collider& collider);
    // Works out an attached collider's place and scale in the body; true when they changed.
    bool PlaceChild(Collider& collider, const WorldPose& bodyPose);
    Collider* ColliderAt(int partId, int index) const;
    void Teleport(const Vector3& position, const Quaternion& rotation);
    void BeforeStep(float fixedDelta);
    void AfterStep();
    // Physics cannot move it: kinematic, or frozen on every axis. Bullet treats both alike.
    bool Immovable() const;
    Vector3 Masked(const Vector3& velocity, bool angular) const;
    Vector3 Clamped(const Vector3& angularVelocity) const;

    float mass_ = 1;
    bool useGravity_ = true;
    bool kinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    float maxAngularVelocity_ = 7;
    Vector3 velocity_{0, 0, 0};  // kept while out of the world
    Vector3 angularVelocity_{0, 0, 0};
    Link link_;
};

}  // namespace platform
