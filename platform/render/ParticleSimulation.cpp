/*
 * Advances particles and trail points from their components' settings, one Step at a time. A
 * particle step moves and expires the old particles, notes where the emitter is, and only then
 * emits, so new particles start at age 0 and can take the room just freed.
 */
#include "platform/render/ParticleSimulation.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {
namespace {

float Uniform(std::minstd_rand& random, float min, float max) {
    return std::uniform_real_distribution<float>(min, max)(random);
}

// Uniform height and uniform angle together spread directions evenly over the sphere, without
// bunching at the poles.
Vector3 RandomDirection(std::minstd_rand& random) {
    const float z = Uniform(random, -1, 1);
    const float angle = Uniform(random, 0, 2 * std::numbers::pi_v<float>);
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

}  // namespace

void ParticleSimulation::Emit(const ParticleSystem& settings, const Vector3& from,
                              const Vector3& to, int count, std::minstd_rand& random) {
    // At kMaxParticles the rest of the request is dropped, not postponed.
    for (int i = 0; i < count && particles_.size() < kMaxParticles; ++i) {
        Particle particle;
        // Four particles sit at 0, 0.25, 0.5 and 0.75 of the way; a single one sits at the end.
        const float along = count > 1 ? static_cast<float>(i) / static_cast<float>(count) : 1;
        particle.position = from + (to - from) * along;
        particle.velocity = RandomDirection(random) * settings.speed * Uniform(random, 0.3f, 1);
        particle.lifetime = std::max(0.01f, settings.lifetime * Uniform(random, 0.7f, 1));
        particles_.push_back(particle);
    }
}

void ParticleSimulation::Step(const ParticleSystem& settings, const Vector3& emitter, double now,
                              float dt, std::minstd_rand& random) {
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += settings.acceleration * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    const Vector3 from = hasEmitter_ ? lastEmitter_ : emitter;
    hasEmitter_ = true;
    // Updated even while stopped, so playing again does not draw a streak from an old position.
    lastEmitter_ = emitter;
    if (!settings.isPlaying()) {
        pending_ = 0;
        return;
    }
    // A changed play time marks a new Play, even if the system was already playing.
    if (settings.playedAt() != playedAt_) {
        playedAt_ = settings.playedAt();
        pending_ = 0;
        Emit(settings, emitter, emitter, settings.burst, random);
    }
    const bool emitting = settings.loop || now - playedAt_ < settings.duration;
    if (!emitting || settings.ratePerSecond <= 0) return;
    // At 40 per second and dt 0.02, each step adds 0.8: the first emits none, the second reaches
    // 1.6, emits one and keeps 0.6.
    pending_ += settings.ratePerSecond * dt;
    const int count = static_cast<int>(pending_);
    pending_ -= static_cast<float>(count);
    Emit(settings, from, emitter, count, random);
}

void TrailSimulation::Step(const TrailRenderer& settings, const Vector3& position, double now) {
    while (!points_.empty() && now - points_.front().time >= settings.time) points_.pop_front();
    if (!points_.empty()) {
        const float moved = glm::distance(points_.back().position, position);
        // After a jump the trail restarts at the new position: the distance also exceeds
        // kMinDistance, so the point is still added below.
        if (moved > kTeleportDistance) points_.clear();
        if (moved < kMinDistance) return;
    }
    points_.push_back({position, now});
}

}  // namespace platform
