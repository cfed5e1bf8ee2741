#pragma once

#include <SDL.h>

namespace platform {

// The desktop's vibration motor: the first haptic device SDL finds that can rumble. The
// program hands Rumble to platform::Vibration as its back-end.
class Haptics {
  public:
    Haptics();
    ~Haptics();
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;

    bool HasDevice() const { return device_ != nullptr; }
    // One short rumble; false when there is no device or it refused.
    bool Rumble();

  private:
    bool subsystem_ = false;
    SDL_Haptic* device_ = nullptr;
};

}  // namespace platform
