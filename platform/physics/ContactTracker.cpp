/*
 * Turns Bullet's contact manifolds into trigger and collision hooks. Collect merges the manifolds
 * into one Touch per collider pair, whose points form a run in the shared points_ array. Dispatch,
 * which must come after it, compares the touches with the pairs kept from the previous round and
 * calls the hooks on both sides. A hook may take a collider out of the world, so touches are
 * rechecked by id along the way.
 */
#include "platform/physics/ContactTracker.hpp"

#include <algorithm>
#include <tuple>

#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.hpp"
#include "platform/core/Hooks.hpp"
#include "platform/physics/BulletMath.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/PhysicsTags.hpp"
#include "platform/physics/RigidBody.hpp"

namespace platform {
namespace {

// Bullet keeps points up to a small distance apart; closer than this counts as touching.
constexpr btScalar kTouchDistance = 0.01f;

bool Touching(const btManifoldPoint& point) {
    return point.getDistance() <= kTouchDistance;
}

}  // namespace

Vector3 ContactTracker::VelocityOf(const Collider& collider) {
    RigidBody* body = collider.attachedRigidbody();
    return body ? body->link_.stepVelocity : Vector3(0, 0, 0);
}

// An object tagged static carries its collider as user pointer. Any other object must carry a
// RigidBody, which finds the collider from the part and child index.
Collider* ContactTracker::ColliderOf(const btCollisionObject* object, int partId, int index) {
    if (object->getUserIndex() == kStaticColliderTag) {
        return static_cast<Collider*>(object->getUserPointer());
    }
    return static_cast<RigidBody*>(object->getUserPointer())->ColliderAt(partId, index);
}

void ContactTracker::Collect(btDispatcher& dispatcher) {
    candidates_.clear();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        int count = manifold->getNumContacts();
        // The first touching point names the colliders for the whole manifold; a manifold with
        // none is skipped.
        int first = 0;
        while (first < count && !Touching(manifold->getContactPoint(first))) ++first;
        if (first == count) continue;
        const btManifoldPoint& point = manifold->getContactPoint(first);
        Collider* c0 = ColliderOf(manifold->getBody0(), point.m_partId0, point.m_index0);
        Collider* c1 = ColliderOf(manifold->getBody1(), point.m_partId1, point.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        // The lower id goes first, so a pair has one key whichever way round Bullet reports it:
        // ids 7 and 3 become a = 3, b = 7, with swapped set.
        bool swapped = c1->link_.id < c0->link_.id;
        candidates_.push_back({swapped ? c1 : c0, swapped ? c0 : c1, manifold, swapped});
    }
    // Sorting brings manifolds of the same pair together for the merge below and leaves touches_
    // in the id order that WasTouching's binary search needs a round later.
    std::sort(candidates_.begin(), candidates_.end(), [](const Candidate& x, const Candidate& y) {
        return std::tie(x.a->link_.id, x.b->link_.id) < std::tie(y.a->link_.id, y.b->link_.id);
    });

    touches_.clear();
    points_.clear();
    for (const Candidate& candidate : candidates_) {
        if (touches_.empty() || touches_.back().a != candidate.a ||
            touches_.back().b != candidate.b) {
            // The ids are stored so that Current can compare them later. If the first pair has
            // manifolds with 2 and 1 touching points, its run starts at 0 with 3 points and the
            // next pair's starts at 3.
            touches_.push_back(
                {candidate.a, candidate.b, candidate.a->link_.id, candidate.b->link_.id,
                 candidate.a->isTrigger() || candidate.b->isTrigger(), points_.size(), 0});
        }
        Touch& touch = touches_.back();
        for (int j = 0; j < candidate.manifold->getNumContacts(); ++j) {
            const btManifoldPoint& point = candidate.manifold->getContactPoint(j);
            if (!Touching(point)) continue;
            // Bullet's normal points from the second object to the first.
            Vector3 normal = FromBullet(point.m_normalWorldOnB);
            Vector3 where = (FromBullet(point.getPositionWorldOnA()) +
                             FromBullet(point.getPositionWorldOnB())) *
                            0.5f;
            // Stored normals point towards a, so they are negated when a was Bullet's second
            // object.
            points_.push_back({where, candidate.swapped ? -normal : normal, point.getDistance()});
            ++touch.pointCount;
        }
    }
}

bool ContactTracker::WasTouching(const Touch& touch) const {
    auto it = std::lower_bound(previous_.begin(), previous_.end(), touch,
                               [](const Key& key, const Touch& t) {
                                   return std::tie(key.idA, key.idB) < std::tie(t.idA, t.idB);
                               });
    // lower_bound gives the first key not below this pair, which may belong to another pair.
    return it != previous_.end() && it->idA == touch.idA && it->idB == touch.idB &&
           it->trigger == touch.trigger;
}

bool ContactTracker::Current(const Touch& touch) {
    // Colliders destroyed during dispatch keep their memory until the end of the frame, so
    // reading their id is safe; a collider that left the world has id 0, one that came back
    // has a new id.
    return touch.a->link_.id == touch.idA && touch.b->link_.id == touch.idB;
}

void ContactTracker::Dispatch() {
    next_.clear();
    for (const Touch& touch : touches_) {
        if (!Current(touch)) continue;
        // Decided once before any hook runs, so both sides get the same kind of call.
        bool enter = !WasTouching(touch);
        if (touch.trigger) {
            if (enter) {
                SendTrigger(touch, true);
                SendTrigger(touch, false);
            }
        } else {
            SendCollision(touch, true, enter);
            SendCollision(touch, false, enter);
        }
        // Only pairs that outlived their hooks are remembered. They are added in the order of
        // touches_, so the list is already sorted.
        if (Current(touch)) next_.push_back({touch.idA, touch.idB, touch.trigger});
    }
    previous_.swap(next_);
}

// Collects the components into a separate list first, so that a hook changing an object's
// components does not disturb the loop that calls the hooks.
void ContactTracker::GatherReceivers(Collider& collider) {
    receivers_.clear();
    auto add = [&](const GameObject& object) {
        for (const auto& component : object.components()) receivers_.push_back(component.get());
    };
    add(collider.gameObject());
    RigidBody* body = collider.attachedRigidbody();
    // When the body sits on the collider's own object, adding it again would call each hook twice.
    if (body && &body->gameObject() != &collider.gameObject()) add(body->gameObject());
}

void ContactTracker::SendTrigger(const Touch& touch, bool toA) {
    Collider& self = toA ? *touch.a : *touch.b;
    Collider& other = toA ? *touch.b : *touch.a;
    GatherReceivers(self);
    for (Component* receiver : receivers_) {
        // An earlier receiver may have ended the touch; the remaining ones are then not called.
        if (!Current(touch)) return;
        if (!receiver->IsAlive()) continue;
        RunHook("OnTriggerEnter", [&] { receiver->OnTriggerEnter(other); });
    }
}

void ContactTracker::SendCollision(const Touch& touch, bool toA, bool enter) {
    // The hooks for side a may have ended the touch before side b's turn.
    if (!Current(touch)) return;
    Collider& self = toA ? *touch.a : *touch.b;
    Collider& other = toA ? *touch.b : *touch.a;
    auto points =
        std::span<const ContactPoint>(points_).subspan(touch.firstPoint, touch.pointCount);
    if (!toA) {
        // Side b needs the opposite normals. They are flipped in a copy, so points_ stays as
        // collected.
        flipped_.assign(points.begin(), points.end());
        for (ContactPoint& point : flipped_) point.normal = -point.normal;
        points = flipped_;
    }
    Collision collision;
    collision.thisCollider = &self;
    collision.collider = &other;
    collision.gameObject = &other.gameObject();
    collision.rigidbody = other.attachedRigidbody();
    collision.relativeVelocity = VelocityOf(other) - VelocityOf(self);
    collision.contacts = points;
    GatherReceivers(self);
    for (Component* receiver : receivers_) {
        if (!Current(touch)) return;
        if (!receiver->IsAlive()) continue;
        if (enter) {
            RunHook("OnCollisionEnter", [&] { receiver->OnCollisionEnter(collision); });
        } else {
            RunHook("OnCollisionStay", [&] { receiver->OnCollisionStay(collision); });
        }
    }
}

}  // namespace platform
