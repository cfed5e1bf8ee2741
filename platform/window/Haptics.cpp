/*
 * Opens SDL's haptic subsystem and the device at index 0, keeps the device only if it can rumble,
 * and closes both in reverse order.
 */
#include "platform/window/Haptics.hpp"

#include <string>

#include "platform/core/Log.hpp"

namespace platform {
namespace {
constexpr float kStrength = 0.7f;
constexpr Uint32 kMilliseconds = 200;
}  // namespace

Haptics::Haptics() {
    // Remembered apart from the device, so the destructor balances a successful start even when no
    // device was kept.
    subsystem_ = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
    if (!subsystem_ || SDL_NumHaptics() < 1) return;
    device_ = SDL_HapticOpen(0);
    if (device_ && SDL_HapticRumbleInit(device_) != 0) {
        SDL_HapticClose(device_);
        device_ = nullptr;
    }
    if (device_) Log::Info(std::string("vibration through ") + SDL_HapticName(0));
}

Haptics::~Haptics() {
    if (device_) SDL_HapticClose(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

bool Haptics::Rumble() {
    return device_ && SDL_HapticRumblePlay(device_, kStrength, kMilliseconds) == 0;
}

}  // namespace platform
