#pragma once

#include <cstdint>
#include <memory>

#include <glm/mat4x4.hpp>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

class btCollisionObject;
class btCollisionShape;

namespace platform {

class PhysicsWorld;
class RigidBody;

// A shape in the physics world. It is in the world while it is active and enabled; a
// disabled collider takes part in nothing and reports nothing. It moves with the nearest
// rigid body in the world on its object or a parent; without one it is static and follows
// its object's transform before each step (kinematic colliders: pieces of a spinning core).
//
// Contacts reach the components of both objects after each step: OnTriggerEnter once when a
// pair starts touching and either collider is a trigger, otherwise OnCollisionEnter once and
// OnCollisionStay in each later step while they touch. Changing the trigger flag takes
// effect at the next step; a touching pair whose kind changes counts as a new contact.
//
// Copies (Instantiate) take the parameters only and make their own Bullet objects.
class Collider : public Component {
  public:
    ~Collider() override;

    bool isTrigger() const { return trigger_; }
    void SetTrigger(bool trigger);
    // The body this collider moves with; null for a static collider or one out of the world.
    RigidBody* attachedRigidbody() const { return link_.body; }
    bool isInWorld() const { return link_.id != 0; }

    void OnEnable() final;
    void OnDisable() final;

  protected:
    Collider() = default;
    Collider(const Collider& other) = default;

    // The unscaled Bullet shape for the current parameters.
    virtual std::unique_ptr<btCollisionShape> CreateShape() const = 0;
    // Gives the shape the object's world scale.
    virtual void ApplyScale(btCollisionShape& shape, const Vector3& scale) const;
    // Where the shape sits in the object's local space.
    virtual Vector3 ShapeOffset() const { return {0, 0, 0}; }
    // A shape parameter changed: the shape is rebuilt, at once when in the world.
    void Reshape();

  private:
    friend class ContactTracker;
    friend class PhysicsWorld;
    friend class RigidBody;

    // Bullet objects and world membership. A copy starts outside every world.
    struct Link {
        Link();
        Link(const Link&);
        Link& operator=(const Link&) = delete;
        ~Link();

        std::uint64_t id = 0;  // fresh at each entry into the world, 0 outside
        bool arriving = false;  // enabled, entering the world at the next step
        PhysicsWorld* world = nullptr;
        RigidBody* body = nullptr;
        bool isStatic = false;  // in the world on its own collision object
        size_t slot = 0;        // index in the world's static list or the body's collider list
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btCollisionObject> object;
        Vector3 appliedScale{1, 1, 1};
        glm::mat4 syncedMatrix{0.0f};    // the object's world matrix at the last sync
        Vector3 childPosition{0, 0, 0};  // placement in the body, when attached
        Quaternion childRotation{1, 0, 0, 0};
    };

    btCollisionShape& Shape();
    // Applies scale to the shape unless it already has it; true when it changed.
    bool ScaleShape(const Vector3& scale);

    bool trigger_ = false;
    Link link_;
};

}  // namespace platform
