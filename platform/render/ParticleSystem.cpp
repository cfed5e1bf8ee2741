/*
 * Play and Stop only record state; while playing, ParticleSimulation::Step answers a changed
 * playedAt_ with the burst.
 */
#include "platform/render/ParticleSystem.hpp"

#include "platform/core/Clock.hpp"

namespace platform {

void ParticleSystem::Play() {
    playing_ = true;
    playedAt_ = Time::time();
}

void ParticleSystem::Stop() {
    playing_ = false;
}

}  // namespace platform
