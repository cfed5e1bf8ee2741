/*
 * Advances game time and real time frame by frame, and serves the current scene's values through
 * static accessors.
 */
#include "platform/core/Clock.hpp"

#include <algorithm>

#include "platform/core/Scene.hpp"

namespace platform {
namespace {
int target_frame_rate = -1;
}

void Clock::Advance(float unscaledDelta) {
    // A negative delta counts as zero. The cap comes before scaling and spares unscaled time: a 1
    // s frame at scale 0.5 adds 1 s unscaled but about 0.167 s of game time.
    unscaledDeltaTime_ = std::max(0.0f, unscaledDelta);
    unscaledTime_ += unscaledDeltaTime_;
    deltaTime_ = std::min(unscaledDeltaTime_, kMaximumDelta) * timeScale_;
    time_ += deltaTime_;
    ++frameCount_;
}

double Time::time() {
    return Scene::Current().clock().time();
}
float Time::deltaTime() {
    return Scene::Current().clock().deltaTime();
}
double Time::unscaledTime() {
    return Scene::Current().clock().unscaledTime();
}
long Time::frameCount() {
    return Scene::Current().clock().frameCount();
}

int Application::targetFrameRate() {
    return target_frame_rate;
}
void Application::SetTargetFrameRate(int framesPerSecond) {
    target_frame_rate = framesPerSecond;
}

}  // namespace platform
