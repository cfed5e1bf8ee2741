#pragma once

#include <functional>

// What happens in a level, for observers outside the game such as the headless trace.
// Each hook is optional; the game calls it as the event happens.
struct GameEvents {
    std::function<void(int level, int rings)> levelStart;
    std::function<void(int killed, int rings)> ringBroken;
    std::function<void(bool killed)> wallHit;
    std::function<void()> ballDead;
    std::function<void()> continued;
    std::function<void()> finished;
    std::function<void(bool on)> fireMode;

    static GameEvents& Observers();
};

// Calls an observer hook when one is installed.
template <class Hook, class... Args>
void Notify(const Hook& hook, Args&&... args) {
    if (hook) hook(std::forward<Args>(args)...);
}
