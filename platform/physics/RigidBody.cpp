/*
 * Wraps one Bullet rigid body and copies state between it and the object's transform. Settings are
 * kept in fields and applied to Bullet when the body enters the world, or at once if it is already
 * there. The collider list and the compound shape run in parallel, entry i being child i, so
 * whatever changes one must change the other. BeforeStep carries transform changes, child poses
 * and move targets in, and AfterStep carries the result out. The synced matrix, the last one both
 * sides agreed on, tells an outside change of the transform from the body's own.
 */
#include "platform/physics/RigidBody.hpp"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/physics/BulletMath.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/PhysicsTags.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/WorldPose.hpp"

namespace platform {
namespace {

// Bullet reads a zero mass as "static".
constexpr float kMinimumMass = 1e-6f;

// A factor to multiply by: 0 stops the axis, 1 leaves it as it is.
float Axis(RigidbodyConstraints set, RigidbodyConstraints freeze) {
    return HasAny(set, freeze) ? 0.0f : 1.0f;
}

}  // namespace

RigidBody::Link::Link() = default;
// Copies nothing, so a copied RigidBody takes over the settings but shares neither Bullet objects
// nor colliders with its source.
RigidBody::Link::Link(const Link&) {}
RigidBody::Link::~Link() = default;

RigidBody::RigidBody() = default;
RigidBody::RigidBody(const RigidBody& other) = default;

RigidBody::~RigidBody() {
    if (link_.world) link_.world->RemoveBody(*this);
}

void RigidBody::OnEnable() {
    gameObject().scene().Service<PhysicsWorld>().Arrive(*this);
}

void RigidBody::OnDisable() {
    // Cancels a queued arrival, because AdmitArrivals skips entries whose flag is off.
    link_.arriving = false;
    if (link_.world) link_.world->RemoveBody(*this);
}

void RigidBody::SetMass(float mass) {
    mass_ = mass;
    // Outside the world the value waits in its field until Enter, whose Readd applies it.
    if (isInWorld()) UpdateMassProperties();
}

void RigidBody::SetUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    if (isInWorld()) ApplyGravity();
}

// A kinematic body and a fully frozen one are handled alike, so toggling this on a body under
// FreezeAll leaves its kind, and its velocity, unchanged.
void RigidBody::SetKinematic(bool kinematic) {
    if (kinematic_ == kinematic) return;
    bool wasImmovable = Immovable();
    kinematic_ = kinematic;
    Rekind(wasImmovable);
}

// Going into or out of FreezeAll changes the body's kind and is left to Rekind. Any other change
// needs only new axis factors, and setting the velocities again drops their parts along newly
// frozen axes.
void RigidBody::SetConstraints(RigidbodyConstraints constraints) {
    bool wasImmovable = Immovable();
    constraints_ = constraints;
    if (Immovable() != wasImmovable) {
        Rekind(wasImmovable);
    } else if (isInWorld()) {
        Configure();
        SetVelocity(velocity());
        SetAngularVelocity(angularVelocity());
    }
}

void RigidBody::Rekind(bool wasImmovable) {
    if (Immovable() == wasImmovable) return;
    // Motion starts from rest: a body let go is not flung by the sweep it followed.
    velocity_ = angularVelocity_ = Vector3(0, 0, 0);
    if (!isInWorld()) return;
    link_.body->setLinearVelocity(btVector3(0, 0, 0));
    link_.body->setAngularVelocity(btVector3(0, 0, 0));
    // Bullet takes the collision group and mask when a body is added, so a change of kind means
    // removing and adding it again.
    Readd();
}

void RigidBody::SetMaxAngularVelocity(float radiansPerSecond) {
    maxAngularVelocity_ = std::max(0.0f, radiansPerSecond);
    // Setting the current spin again brings it under the new limit.
    SetAngularVelocity(angularVelocity());
}

// Inside the world Bullet's value is the true one; the field serves before entry and after Leave
// has saved into it.
Vector3 RigidBody::velocity() const {
    return isInWorld() ? FromBullet(link_.body->getLinearVelocity()) : velocity_;
}

// An immovable body in the world only stores the value, since Bullet derives its velocity from its
// motion. Rekind clears the stored value when the body is let go.
void RigidBody::SetVelocity(const Vector3& velocity) {
    velocity_ = Masked(velocity, false);
    if (isInWorld() && !Immovable()) link_.body->setLinearVelocity(ToBullet(velocity_));
}

Vector3 RigidBody::angularVelocity() const {
    return isInWorld() ? FromBullet(link_.body->getAngularVelocity()) : angularVelocity_;
}

// Masking comes before clamping so that a frozen axis does not use up the limit. With limit 5 and
// X frozen, (12, 0, 4) becomes (0, 0, 4) and stays; clamped first, its Z would shrink to about
// 1.58.
void RigidBody::SetAngularVelocity(const Vector3& radiansPerSecond) {
    angularVelocity_ = Clamped(Masked(radiansPerSecond, true));
    if (isInWorld() && !Immovable()) link_.body->setAngularVelocity(ToBullet(angularVelocity_));
}

// Inside the world this is Bullet's pose, so a transform changed directly shows up here only after
// the next BeforeStep.
Vector3 RigidBody::position() const {
    return isInWorld() ? FromBullet(link_.body->getWorldTransform().getOrigin())
                       : transform().position();
}

void RigidBody::SetPosition(const Vector3& position) {
    Teleport(position, rotation());
}

Quaternion RigidBody::rotation() const {
    return isInWorld() ? FromBullet(link_.body->getWorldTransform().getRotation())
                       : transform().rotation();
}

void RigidBody::SetRotation(const Quaternion& rotation) {
    Teleport(position(), rotation);
}

// In the world, or queued for it, the target waits for the next BeforeStep. A second call before
// then replaces the first, and Teleport cancels it.
void RigidBody::MovePosition(const Vector3& target) {
    if (!isInWorld() && !link_.arriving) {
        transform().SetPosition(target);
        return;
    }
    link_.hasMoveTarget = true;
    link_.moveTarget = target;
}

// Unlike a velocity, a force on a body outside the world is dropped and not stored for later.
void RigidBody::AddForce(const Vector3& force) {
    if (isInWorld() && !Immovable()) link_.body->applyCentralForce(ToBullet(force));
}

void RigidBody::AddTorque(const Vector3& torque) {
    if (isInWorld() && !Immovable()) link_.body->applyTorque(ToBullet(torque));
}

void RigidBody::Teleport(const Vector3& position, const Quaternion& rotation) {
    link_.hasMoveTarget = false;
    transform().SetPosition(position);
    transform().SetRotation(rotation);
    if (!isInWorld()) return;
    btTransform pose = ToBullet(rotation, position);
    link_.body->setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the gap between this pose and the world
    // transform. Setting both leaves no gap, so a teleport does not count as a fast sweep.
    link_.body->setInterpolationWorldTransform(pose);
    // Read back from the transform so that BeforeStep compares equal and does not take the
    // teleport for another move.
    link_.syncedMatrix = transform().LocalToWorldMatrix();
}

void RigidBody::Enter() {
    Link& link = link_;
    if (!link.body) {
        link.compound = std::make_unique<btCompoundShape>(false);
        link.empty = std::make_unique<btEmptyShape>();
        // There is no motion state, so poses pass between Bullet and the transform only through
        // the explicit copies in this class.
        btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, link.empty.get());
        link.body = std::make_unique<btRigidBody>(info);
        link.body->setUserPointer(this);
        link.body->setUserIndex(kRigidBodyTag);
        // The body never falls asleep, so forces and velocities take effect without waking it
        // first.
        link.body->forceActivationState(DISABLE_DEACTIVATION);
    }
    link.syncedMatrix = transform().LocalToWorldMatrix();
    WorldPose pose = WorldPose::FromMatrix(link.syncedMatrix);
    btTransform start = ToBullet(pose.rotation, pose.position);
    link.body->setWorldTransform(start);
    link.body->setInterpolationWorldTransform(start);
    // A MovePosition asked for before the body entered still applies in its first step.
    link.moving = false;
    link.stepVelocity = Vector3(0, 0, 0);
    // The collider list is still empty here, so the body goes in meeting nothing. The first Attach
    // adds it again with its real group.
    Readd();
    if (!Immovable()) {
        link.body->setLinearVelocity(ToBullet(velocity_));
        link.body->setAngularVelocity(ToBullet(angularVelocity_));
    }
}

std::vector<Collider*> RigidBody::Leave() {
    Link& link = link_;
    // Saved so that the body resumes its motion when it enters again. An immovable body's velocity
    // only reflects its sweep and is not kept.
    if (!Immovable()) {
        velocity_ = FromBullet(link.body->getLinearVelocity());
        angularVelocity_ = FromBullet(link.body->getAngularVelocity());
    }
    link.world->world_->removeRigidBody(link.body.get());
    std::vector<Collider*> released;
    // Taking children off the end keeps list and compound matched without any reordering. Detach
    // would not do here, because on emptying the list it adds the body back to the world.
    while (!link.colliders.empty()) {
        link.compound->removeChildShapeByIndex(link.compound->getNumChildShapes() - 1);
        link.colliders.back()->link_.body = nullptr;
        released.push_back(link.colliders.back());
        link.colliders.pop_back();
    }
    link.compound->recalculateLocalAabb();
    return released;
}

void RigidBody::Readd() {
    btDiscreteDynamicsWorld& world = *link_.world->world_;
    if (link_.body->isInWorld()) world.removeRigidBody(link_.body.get());
    // Has to precede the add, because Bullet sorts a body into its lists by its flags and takes
    // its box from its shape.
    Configure();
    bool solid = !link_.colliders.empty();
    // Without colliders group and mask are 0, so the body touches nothing but still moves and
    // falls.
    int group = !solid ? 0 : Immovable() ? kStaticGroup : kDynamicGroup;
    int mask = !solid ? 0 : Immovable() ? kStaticMask : kDynamicMask;
    world.addRigidBody(link_.body.get(), group, mask);
    ApplyGravity();
}

void RigidBody::Configure() {
    btRigidBody& body = *link_.body;
    if (link_.colliders.empty()) {
        body.setCollisionShape(link_.empty.get());
    } else {
        body.setCollisionShape(link_.compound.get());
    }
    UpdateMassProperties();
    UpdateResponse();
    using R = RigidbodyConstraints;
    body.setLinearFactor(btVector3(Axis(constraints_, R::FreezePositionX),
                                   Axis(constraints_, R::FreezePositionY),
                                   Axis(constraints_, R::FreezePositionZ)));
    body.setAngularFactor(btVector3(Axis(constraints_, R::FreezeRotationX),
                                    Axis(constraints_, R::FreezeRotationY),
                                    Axis(constraints_, R::FreezeRotationZ)));
}

void RigidBody::ApplyGravity() {
    btRigidBody& body = *link_.body;
    int flags = body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    // Without this flag, adding the body or changing the world's gravity would overwrite the zero
    // set below.
    if (!useGravity_) flags |= BT_DISABLE_WORLD_GRAVITY;
    body.setFlags(flags);
    body.setGravity(useGravity_ ? ToBullet(link_.world->gravity()) : btVector3(0, 0, 0));
}

void RigidBody::UpdateMassProperties() {
    btRigidBody& body = *link_.body;
    if (Immovable()) {
        body.setMassProps(0, btVector3(0, 0, 0));
    } else {
        float mass = std::max(mass_, kMinimumMass);
        btVector3 inertia(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a 0.5 ball without shapes
        // A single convex collider gives its exact shape's inertia. Several colliders, or a
        // triangle mesh, use the compound's, which Bullet approximates by the bounding box.
        if (link_.colliders.size() == 1 && link_.colliders[0]->Shape().isConvex()) {
            link_.colliders[0]->Shape().calculateLocalInertia(mass, inertia);
        } else if (!link_.colliders.empty()) {
            link_.compound->calculateLocalInertia(mass, inertia);
        }
        body.setMassProps(mass, inertia);
    }
    // setMassProps stores only the local inertia; this turns it into world space for the current
    // rotation.
    body.updateInertiaTensor();
    // setMassProps marks a massless body static; a kinematic one must stay in Bullet's list
    // of moving bodies so that its velocity is derived from its motion.
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (Immovable()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
}

// The emptiness check matters because all_of is true for an empty list. One solid collider is
// enough to make the whole body push, its triggers included.
void RigidBody::UpdateResponse() {
    // Bullet switches the push per body: a body pushes unless all its colliders are triggers.
    bool allTriggers = !link_.colliders.empty() &&
                       std::all_of(link_.colliders.begin(), link_.colliders.end(),
                                   [](const Collider* collider) { return collider->isTrigger(); });
    btRigidBody& body = *link_.body;
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (allTriggers) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.setCollisionFlags(flags);
}

// The new slot equals the child index the compound is about to assign. The child's scale and pose
// must be worked out before it is added, since the compound takes its pose and bounds then.
void RigidBody::Attach(Collider& collider) {
    bool wasEmpty = link_.colliders.empty();
    collider.link_.body = this;
    collider.link_.slot = link_.colliders.size();
    link_.colliders.push_back(&collider);
    PlaceChild(collider, WorldPose::FromMatrix(transform().LocalToWorldMatrix()));
    link_.compound->addChildShape(
        ToBullet(collider.link_.childRotation, collider.link_.childPosition), &collider.Shape());
    // The first collider replaces the empty shape and the zero group, which takes a new add; later
    // ones change only mass and response.
    if (wasEmpty) {
        Readd();
    } else {
        UpdateMassProperties();
        UpdateResponse();
    }
}

// With colliders [A, B, C], detaching A leaves [C, B] in both the list and the compound, and C's
// slot becomes 0.
void RigidBody::Detach(Collider& collider) {
    size_t slot = collider.link_.slot;
    link_.compound->removeChildShapeByIndex(static_cast<int>(slot));
    // Removing a child by index leaves the compound's box at its old size, so it is recomputed
    // here.
    link_.compound->recalculateLocalAabb();
    // Mirrors the compound, which moves its last child into the freed place.
    link_.colliders[slot] = link_.colliders.back();
    link_.colliders[slot]->link_.slot = slot;
    link_.colliders.pop_back();
    collider.link_.body = nullptr;
    if (link_.colliders.empty()) {
        Readd();
    } else {
        UpdateMassProperties();
        UpdateResponse();
    }
}

// Works out the collider's pose relative to the body, stores it in the link and returns whether
// pose or scale changed, so that unchanged children cost no compound update.
bool RigidBody::PlaceChild(Collider& collider, const WorldPose& bodyPose) {
    Collider::Link& child = collider.link_;
    Vector3 position;
    Quaternion rotation(1, 0, 0, 0);
    Vector3 scale;
    // On the body's own object the relative rotation is the identity and only the scaled offset
    // remains: scale (2, 2, 2) and offset (0, 1, 0) give (0, 2, 0).
    if (&collider.gameObject() == &gameObject()) {
        scale = bodyPose.scale;
        position = scale * collider.ShapeOffset();
    } else {
        WorldPose pose = WorldPose::FromMatrix(collider.transform().LocalToWorldMatrix());
        Quaternion inverse = glm::inverse(bodyPose.rotation);
        scale = pose.scale;
        rotation = inverse * pose.rotation;
        // Brings the world position into the body's frame: an unrotated body at (10, 0, 0) and a
        // shape centre at (12, 1, 0) give (2, 1, 0).
        position = inverse * (pose.Apply(collider.ShapeOffset()) - bodyPose.position);
    }
    bool scaled = collider.ScaleShape(scale);
    if (!scaled && position == child.childPosition && rotation == child.childRotation) {
        return false;
    }
    child.childPosition = position;
    child.childRotation = rotation;
    return true;
}

// With three colliders, part -1 and index 2 give the third. Part 0 and index 57 name a triangle,
// so the first concave collider is returned. If nothing fits, the first collider stands in, and
// null comes back only for an empty body.
Collider* RigidBody::ColliderAt(int partId, int index) const {
    const auto& colliders = link_.colliders;
    if (colliders.empty()) return nullptr;
    if (partId < 0 && index >= 0 && static_cast<size_t>(index) < colliders.size()) {
        return colliders[index];
    }
    // A triangle mesh child reports its triangle in place of its child index.
    for (Collider* collider : colliders) {
        if (collider->Shape().isConcave()) return collider;
    }
    return colliders[0];
}

// The constraints must be exactly FreezeAll; a body with a single free axis stays dynamic.
bool RigidBody::Immovable() const {
    return kinematic_ || constraints_ == RigidbodyConstraints::FreezeAll;
}

Vector3 RigidBody::Masked(const Vector3& velocity, bool angular) const {
    using R = RigidbodyConstraints;
    if (angular) {
        return velocity * Vector3(Axis(constraints_, R::FreezeRotationX),
                                  Axis(constraints_, R::FreezeRotationY),
                                  Axis(constraints_, R::FreezeRotationZ));
    }
    return velocity * Vector3(Axis(constraints_, R::FreezePositionX),
                              Axis(constraints_, R::FreezePositionY),
                              Axis(constraints_, R::FreezePositionZ));
}

// Shortens the vector but keeps its direction: with limit 7, (0, 6, 8) has length 10 and becomes
// (0, 4.2, 5.6).
Vector3 RigidBody::Clamped(const Vector3& angularVelocity) const {
    float length = glm::length(angularVelocity);
    if (length <= maxAngularVelocity_ || length == 0) return angularVelocity;
    return angularVelocity * (maxAngularVelocity_ / length);
}

void RigidBody::BeforeStep(float fixedDelta) {
    btRigidBody& body = *link_.body;
    glm::mat4 matrix = transform().LocalToWorldMatrix();
    WorldPose pose = WorldPose::FromMatrix(matrix);
    // True only when something other than this class moved, turned or scaled the object since the
    // last sync.
    if (matrix != link_.syncedMatrix) {
        link_.syncedMatrix = matrix;
        btTransform placed = ToBullet(pose.rotation, pose.position);
        body.setWorldTransform(placed);
        // A kinematic body sweeps to its new place (Bullet derives its velocity from the
        // move); a dynamic one is teleported.
        if (!Immovable()) body.setInterpolationWorldTransform(placed);
    }
    for (size_t i = 0; i < link_.colliders.size(); ++i) {
        Collider& collider = *link_.colliders[i];
        // Checked every step, so a collider object that moves relative to its body carries its
        // child shape along.
        if (PlaceChild(collider, pose)) {
            link_.compound->updateChildTransform(
                static_cast<int>(i),
                ToBullet(collider.link_.childRotation, collider.link_.childPosition), true);
        }
    }
    if (link_.hasMoveTarget) {
        link_.hasMoveTarget = false;
        link_.moving = true;
        // Only the world transform changes, so Bullet sees the gap to the old pose as a sweep and
        // derives the velocity from it.
        if (Immovable()) {
            btTransform target = body.getWorldTransform();
            target.setOrigin(ToBullet(link_.moveTarget));
            body.setWorldTransform(target);
        } else {
            link_.velocityBeforeMove = FromBullet(body.getLinearVelocity());
            Vector3 from = FromBullet(body.getWorldTransform().getOrigin());
            // The velocity that covers the distance in one step: 0.5 units in 0.02 seconds is 25
            // units per second. Contacts can still stop the body short. Gravity is off for this
            // step so that it does not bend the path.
            body.setLinearVelocity(ToBullet(Masked((link_.moveTarget - from) / fixedDelta, false)));
            body.setGravity(btVector3(0, 0, 0));
        }
    }
    if (Immovable()) return;
    if (!link_.moving)
        body.setLinearVelocity(ToBullet(Masked(FromBullet(body.getLinearVelocity()), false)));
    body.setAngularVelocity(ToBullet(Clamped(Masked(FromBullet(body.getAngularVelocity()), true))));
    // Taken before Bullet's solver changes the velocity in contacts.
    link_.stepVelocity = FromBullet(body.getLinearVelocity());
}

void RigidBody::AfterStep() {
    btRigidBody& body = *link_.body;
    if (Immovable()) {
        // An immovable body's velocity exists only after the step, since Bullet derives it during
        // the step.
        link_.stepVelocity = FromBullet(body.getLinearVelocity());
        // Without a move target the transform led and Bullet followed, so there is nothing to
        // write back.
        if (!link_.moving) return;
        link_.moving = false;
    } else if (link_.moving) {
        link_.moving = false;
        // Puts back the velocity from before the move, so the body does not fly on at the speed
        // that carried it. What contacts added during the step goes too.
        body.setLinearVelocity(ToBullet(link_.velocityBeforeMove));
        ApplyGravity();
    }
    const btTransform& pose = body.getWorldTransform();
    transform().SetPosition(FromBullet(pose.getOrigin()));
    transform().SetRotation(FromBullet(pose.getRotation()));
    // Read back after writing, so that the next BeforeStep does not take this result for an
    // outside change.
    link_.syncedMatrix = transform().LocalToWorldMatrix();
}

}  // namespace platform
