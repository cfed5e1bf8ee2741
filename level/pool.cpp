/*
 * Releases the object on the other side of a collision or trigger contact to the object pool,
 * skipping collisions without an object.
 */
#include "level/pool.hpp"

#include "platform/core/ObjectPool.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Collision.hpp"

void pool::OnCollisionEnter(const platform::Collision& collision) {
    if (collision.gameObject) platform::ObjectPool::Release(*collision.gameObject);
}

void pool::OnTriggerEnter(platform::Collider& other) {
    platform::ObjectPool::Release(other.gameObject());
}
