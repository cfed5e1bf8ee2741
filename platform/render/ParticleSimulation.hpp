#pragma once

#include <deque>
#include <random>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/render/ParticleSystem.hpp"

namespace platform {

// The live particles of one particle system, in world space.
class ParticleSimulation {
  public:
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age = 0;
        float lifetime = 1;
    };
    static constexpr size_t kMaxParticles = 2000;

    // Advances by dt seconds of game time; `now` is the game time after the step and
    // `emitter` the system's world position. New particles are spread along the way the
    // emitter moved during the step, so a fast emitter leaves a continuous stream.
    void Step(const ParticleSystem& settings, const Vector3& emitter, double now, float dt,
              std::minstd_rand& random);
    const std::vector<Particle>& particles() const { return particles_; }

  private:
    void Emit(const ParticleSystem& settings, const Vector3& from, const Vector3& to, int count,
              std::minstd_rand& random);

    std::vector<Particle> particles_;
    double playedAt_ = -1;
    float pending_ = 0;  // fraction of a particle owed to the next step
    bool hasEmitter_ = false;
    Vector3 lastEmitter_{0, 0, 0};
};

// The points of one trail, oldest first.
class TrailSimulation {
  public:
    struct Point {
        Vector3 position;
        double time;
    };
    // Points closer than this to the newest one are not kept; the ribbon's head follows the
    // object anyway.
    static constexpr float kMinDistance = 0.02f;
    // A jump longer than this in one step is a teleport (a restart, a revive), not motion.
    static constexpr float kTeleportDistance = 1.5f;

    void Step(const TrailRenderer& settings, const Vector3& position, double now);
    const std::deque<Point>& points() const { return points_; }

  private:
    std::deque<Point> points_;
};

}  // namespace platform
