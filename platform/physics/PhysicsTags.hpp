#pragma once

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>

namespace platform {

// What a Bullet collision object's user pointer points at.
enum PhysicsTag : int { kStaticColliderTag = 1, kRigidBodyTag = 2 };

// Dynamic bodies meet everything; static colliders and kinematic bodies meet only dynamic
// bodies, so that the hundreds of pieces of a spinning tower never test each other.
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kDynamicMask = btBroadphaseProxy::AllFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kStaticMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;

}  // namespace platform
