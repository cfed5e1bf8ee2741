#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace platform {

// A particle emitter. Game code plays and stops it; the renderer simulates and draws the
// particles from these settings: Play emits the burst; a looping system then emits
// ratePerSecond until stopped, one that does not loop for `duration` seconds. Particles
// leave from the object's world position in random directions at up to `speed`, live in
// the world (not on the object) and blend from the start to the end colour and size.
class ParticleSystem : public Component {
  public:
    bool loop = true;
    float duration = 1.0f;        // seconds of emission when not looping
    float ratePerSecond = 40.0f;  // continuous emission
    int burst = 0;                // particles emitted at once when played
    float lifetime = 0.6f;
    float speed = 1.0f;
    float size = 0.08f;
    float endSize = 0.08f;          // size at the end of a particle's life
    Vector3 acceleration{0, 0, 0};  // world units per second squared, on every particle
    bool additive = false;          // light adds up (fire, sparks) instead of covering
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    // Game time at which the last Play happened.
    double playedAt() const { return playedAt_; }

  private:
    bool playing_ = false;
    double playedAt_ = 0;
};

// A fading ribbon left behind its object while it moves: each point lives `time` seconds,
// the ribbon narrowing and fading towards its oldest end. Hiding the object clears it.
class TrailRenderer : public Component {
  public:
    float time = 0.25f;  // seconds a point of the trail lives
    float width = 0.12f;
    Color color = Color::White();
};

}  // namespace platform
