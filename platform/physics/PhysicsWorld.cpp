/*
 * Keeps Bullet's world in step with the scene. Colliders and bodies queue on arrival, and
 * AdmitArrivals then gives each collider one home: a child shape on the nearest body at or above
 * its object, or a static Bullet object of its own. Home and Unhome make and undo that choice, and
 * reshaping or a body coming or going is built on them. The lists hold plain pointers and each
 * member stores its own slot, so removal needs no search. FixedStep depends on its order: admit,
 * push poses in, advance, read poses back, report contacts.
 */
#include "platform/physics/PhysicsWorld.hpp"

#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/physics/BulletMath.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/ContactTracker.hpp"
#include "platform/physics/PhysicsTags.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/physics/WorldPose.hpp"

namespace platform {
namespace {

// Removes in constant time without keeping the order: with [A, B, C] and slot 0 the list becomes
// [C, B] and C's stored slot becomes 0. For the last entry the two writes change nothing and the
// pop does the work.
template <class T>
void RemoveSlot(std::vector<T*>& list, size_t slot, auto& slotOf) {
    list[slot] = list.back();
    slotOf(*list[slot]) = slot;
    list.pop_back();
}

std::unique_ptr<btBroadphaseInterface> MakeBroadphase() {
    auto broadphase = std::make_unique<btDbvtBroadphase>();
    // Grows a moving proxy's box ahead of its motion, so that the pieces of a spinning tower
    // re-enter the tree every few steps instead of every step (about half the step's cost
    // with 200 pieces).
    broadphase->setVelocityPrediction(1.0f);
    return broadphase;
}

}  // namespace

// Bullet borrows these parts by raw pointer. They are declared before world_, so they are built
// before it and destroyed after it.
PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(scene),
      configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(MakeBroadphase()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), configuration_.get())),
      contacts_(std::make_unique<ContactTracker>()) {
    world_->setGravity(ToBullet(gravity_));
    // Static colliders refresh their bounds themselves, only when they move.
    world_->setForceUpdateAllAabbs(false);
}

// Bodies go first because RemoveBody may turn a still active collider into a static one, which the
// second loop then takes out.
PhysicsWorld::~PhysicsWorld() {
    // The scene destroys its objects first; whatever is still here leaves quietly.
    while (!bodies_.empty()) RemoveBody(*bodies_.back());
    while (!statics_.empty()) Leave(*statics_.back());
}

// Bullet passes the new value on to active bodies without BT_DISABLE_WORLD_GRAVITY. The copy in
// gravity_ is what RigidBody::ApplyGravity reads later.
void PhysicsWorld::SetGravity(const Vector3& gravity) {
    gravity_ = gravity;
    world_->setGravity(ToBullet(gravity));
}

int PhysicsWorld::objectCount() const {
    return world_->getNumCollisionObjects();
}

// Queues a handle instead of a pointer, because the object may be destroyed before the next step.
void PhysicsWorld::Arrive(Collider& collider) {
    collider.link_.arriving = true;
    arrivingColliders_.emplace_back(&collider);
}

void PhysicsWorld::Arrive(RigidBody& body) {
    body.link_.arriving = true;
    arrivingBodies_.emplace_back(&body);
}

void PhysicsWorld::AdmitArrivals() {
    // Bodies first, so that their colliders find them.
    for (const Handle<RigidBody>& handle : arrivingBodies_) {
        RigidBody* body = handle.get();
        // Skips bodies destroyed since they queued, bodies disabled in the meantime, and the
        // second entry of one that queued twice: the first entry clears the flag, so it is added
        // once.
        if (!body || !body->link_.arriving) continue;
        body->link_.arriving = false;
        AddBody(*body);
    }
    arrivingBodies_.clear();
    for (const Handle<Collider>& handle : arrivingColliders_) {
        Collider* collider = handle.get();
        if (!collider || !collider->link_.arriving) continue;
        collider->link_.arriving = false;
        Enter(*collider);
    }
    arrivingColliders_.clear();
}

void PhysicsWorld::FixedStep(float fixedDelta) {
    AdmitArrivals();
    for (Collider* collider : statics_) SyncStatic(*collider);
    for (RigidBody* body : bodies_) body->BeforeStep(fixedDelta);
    // Zero substeps makes Bullet advance by exactly fixedDelta instead of cutting the time into
    // slices of its own.
    world_->stepSimulation(fixedDelta, 0);
    for (RigidBody* body : bodies_) body->AfterStep();
    contacts_->Collect(*dispatcher_);
    // The contact hooks run after the loops over both lists have ended, so a hook that disables or
    // destroys an object cannot disturb them.
    contacts_->Dispatch();
}

// Ids start at 1 and are not handed out twice. Zero therefore marks a collider outside the world,
// and one that leaves and returns counts as new.
void PhysicsWorld::Enter(Collider& collider) {
    collider.link_.id = ++lastId_;
    collider.link_.world = this;
    Home(collider);
}

void PhysicsWorld::Leave(Collider& collider) {
    Unhome(collider);
    collider.link_.id = 0;
    collider.link_.world = nullptr;
}

// The static object or the body's compound holds a raw pointer to the shape, so the collider is
// taken out before the shape is freed. It keeps its id, since it does not pass through Leave.
void PhysicsWorld::Reshape(Collider& collider) {
    Unhome(collider);
    collider.link_.shape.reset();
    Home(collider);
}

// A static collider has a response flag of its own, while a body's flag depends on all its
// colliders together. A collider without a home needs nothing yet, because AddStatic and Attach
// read isTrigger when it gets one.
void PhysicsWorld::TriggerChanged(Collider& collider) {
    if (RigidBody* body = collider.link_.body) {
        body->UpdateResponse();
    } else if (collider.link_.isStatic) {
        btCollisionObject& object = *collider.link_.object;
        int flags = object.getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (collider.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        object.setCollisionFlags(flags);
    }
}

void PhysicsWorld::Home(Collider& collider) {
    if (RigidBody* body = FindBody(collider)) {
        body->Attach(collider);
    } else {
        AddStatic(collider);
    }
}

void PhysicsWorld::Unhome(Collider& collider) {
    if (RigidBody* body = collider.link_.body) {
        body->Detach(collider);
    } else if (collider.link_.isStatic) {
        RemoveStatic(collider);
    }
}

// The search starts at the collider's own object and passes over bodies that are not in the world,
// so the result can be several levels up.
RigidBody* PhysicsWorld::FindBody(const Collider& collider) const {
    for (GameObject* object = &collider.gameObject(); object; object = object->parent()) {
        RigidBody* body = object->GetComponent<RigidBody>();
        if (body && body->isInWorld()) return body;
    }
    return nullptr;
}

void PhysicsWorld::AddStatic(Collider& collider) {
    Collider::Link& link = collider.link_;
    // The Bullet object outlives RemoveStatic and is used again. Shape and flags are set on each
    // entry because both may have changed in between.
    if (!link.object) {
        link.object = std::make_unique<btCollisionObject>();
        link.object->setUserPointer(&collider);
        link.object->setUserIndex(kStaticColliderTag);
    }
    link.object->setCollisionShape(&collider.Shape());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (collider.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    link.object->setCollisionFlags(flags);
    link.syncedMatrix = collider.transform().LocalToWorldMatrix();
    // Must come before adding, because Bullet computes the broadphase box from the transform at
    // that moment.
    PlaceStatic(collider);
    world_->addCollisionObject(link.object.get(), kStaticGroup, kStaticMask);
    // Asleep, so that Bullet skips its bounds while it stays put; it still meets awake bodies.
    link.object->forceActivationState(ISLAND_SLEEPING);
    link.isStatic = true;
    // Here the slot is an index into statics_; for a collider on a body the same field is its
    // index in that body's list.
    link.slot = statics_.size();
    statics_.push_back(&collider);
}

void PhysicsWorld::RemoveStatic(Collider& collider) {
    world_->removeCollisionObject(collider.link_.object.get());
    collider.link_.isStatic = false;
    auto slotOf = [](Collider& c) -> size_t& { return c.link_.slot; };
    RemoveSlot(statics_, collider.link_.slot, slotOf);
}

void PhysicsWorld::SyncStatic(Collider& collider) {
    glm::mat4 matrix = collider.transform().LocalToWorldMatrix();
    if (matrix == collider.link_.syncedMatrix) return;
    collider.link_.syncedMatrix = matrix;
    PlaceStatic(collider);
    // The step does not refresh the box of a sleeping object, so a moved one would keep colliding
    // at its old place without this.
    world_->updateSingleAabb(collider.link_.object.get());
}

// Bullet transforms carry no scale, so the scale goes into the shape and only rotation and
// position go into the object.
void PhysicsWorld::PlaceStatic(Collider& collider) {
    WorldPose pose = WorldPose::FromMatrix(collider.link_.syncedMatrix);
    collider.ScaleShape(pose.scale);
    collider.link_.object->setWorldTransform(
        ToBullet(pose.rotation, pose.Apply(collider.ShapeOffset())));
}

void PhysicsWorld::AddBody(RigidBody& body) {
    body.link_.world = this;
    body.link_.slot = bodies_.size();
    bodies_.push_back(&body);
    // Needs the world pointer set above, since it adds the Bullet body through it.
    body.Enter();
    for (Collider* collider : body.gameObject().GetComponentsInChildren<Collider>()) {
        // Takes over colliders that are in the world as static or on a body further up. Those with
        // a nearer body keep it, and those still queued find this body when they enter.
        if (collider->isInWorld() && collider->attachedRigidbody() != &body &&
            FindBody(*collider) == &body) {
            Unhome(*collider);
            body.Attach(*collider);
        }
    }
}

void PhysicsWorld::RemoveBody(RigidBody& body) {
    // Leave reaches Bullet through the body's world pointer, so that pointer is cleared only
    // afterwards.
    std::vector<Collider*> orphans = body.Leave();
    auto slotOf = [](RigidBody& b) -> size_t& { return b.link_.slot; };
    RemoveSlot(bodies_, body.link_.slot, slotOf);
    body.link_.world = nullptr;
    // Colliders that stay active fall back to a body further up or become static; the
    // others are on their way out and leave with their own OnDisable.
    for (Collider* collider : orphans) {
        // A skipped orphan has neither a body nor a static object, so Unhome does nothing for it
        // later.
        if (collider->isActiveAndEnabled()) Home(*collider);
    }
}

}  // namespace platform
