#pragma once

#include <span>

#include "platform/core/Math.hpp"

namespace platform {

class Collider;
class GameObject;
class RigidBody;

// One point of a solid contact, seen from the object that receives the collision.
struct ContactPoint {
    Vector3 point;
    // Unit normal pointing from the other collider towards this one (the way this one is
    // pushed).
    Vector3 normal;
    // Distance between the surfaces; negative while they overlap.
    float separation = 0;
};

// What OnCollisionEnter and OnCollisionStay receive. Valid during the call only: keep a
// Handle to anything that must outlive it.
struct Collision {
    Collider* thisCollider = nullptr;
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    RigidBody* rigidbody = nullptr;    // the other collider's body; null for a static collider
    // Velocity of the other body relative to this one during the step (other minus this).
    Vector3 relativeVelocity{0, 0, 0};
    std::span<const ContactPoint> contacts;
};

}  // namespace platform
