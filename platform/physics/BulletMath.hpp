/*
 * Converts vectors, rotations and rigid transforms between the platform's math types and Bullet's.
 */
#pragma once

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/core/Math.hpp"

namespace platform {

inline btVector3 ToBullet(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBullet(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline btTransform ToBullet(const Quaternion& rotation, const Vector3& position) {
    return btTransform(ToBullet(rotation), ToBullet(position));
}
inline Vector3 FromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion FromBullet(const btQuaternion& q) {
    // Quaternion's constructor takes w first, Bullet's takes it last: no rotation is (1, 0, 0, 0)
    // here and (0, 0, 0, 1) there.
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

}  // namespace platform
