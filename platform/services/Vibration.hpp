#pragma once

#include <functional>

namespace platform {

// The device's vibration motor. Without a back-end (headless, no haptic device) a request
// is logged; an observer sees every request.
struct Vibration {
    using Backend = std::function<bool()>;  // true when the device vibrated

    static void Vibrate();
    static void SetBackend(Backend backend);
    static void SetObserver(std::function<void()> observer);
};

}  // namespace platform
