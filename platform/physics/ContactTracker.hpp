#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/Collision.hpp"

class btCollisionObject;
class btDispatcher;
class btPersistentManifold;

namespace platform {

class Collider;
class Component;

// Turns Bullet's contact manifolds into one touch per collider pair per step (Bullet reports
// a pair in several manifolds with up to four points each), tells new touches from lasting
// ones by the previous step's set, and calls the contact hooks of both objects.
class ContactTracker {
  public:
    void Collect(btDispatcher& dispatcher);
    void Dispatch();

  private:
    struct Candidate {
        Collider* a;  // the collider with the lower world id
        Collider* b;
        const btPersistentManifold* manifold;
        bool swapped;  // the manifold's first object is b's
    };
    struct Touch {
        Collider* a;
        Collider* b;
        std::uint64_t idA;
        std::uint64_t idB;
        bool trigger;
        size_t firstPoint;  // in points_, oriented for a
        size_t pointCount;
    };
    struct Key {
        std::uint64_t idA;
        std::uint64_t idB;
        bool trigger;
    };

    static Vector3 VelocityOf(const Collider& collider);
    static Collider* ColliderOf(const btCollisionObject* object, int partId, int index);
    bool WasTouching(const Touch& touch) const;
    // Both colliders are still in the world as they were when the touch was collected.
    static bool Current(const Touch& touch);
    void SendTrigger(const Touch& touch, bool toA);
    void SendCollision(const Touch& touch, bool toA, bool enter);
    // The components that hear about contacts of a collider: its object's and, when its
    // body sits on another object, the body's.
    void GatherReceivers(Collider& collider);

    std::vector<Candidate> candidates_;
    std::vector<Touch> touches_;
    std::vector<ContactPoint> points_;
    std::vector<ContactPoint> flipped_;
    std::vector<Key> previous_;
    std::vector<Key> next_;
    std::vector<Component*> receivers_;
};

}  // namespace platform
