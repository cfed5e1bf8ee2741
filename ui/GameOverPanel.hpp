#pragma once

#include <atomic>

#include "platform/core/GameObject.hpp"
#include "platform/core/Routine.hpp"
#include "ui/Window.hpp"

// The game-over window: a continue after a rewarded video, once per attempt, or a retry.
class GameOverPanel : public Window {
  public:
    void Show(bool canContinue, float percentComplete);
    void ContinueBtn();
    void RetryBtn();
    void RetryEnable();
    // Continues the level; run on the main thread by the dispatcher once a video has been
    // watched. It needs no window, so it may outlive this one.
    static platform::Routine FinishVideo();

    platform::Handle<platform::GameObject> continueBtn;
    platform::Handle<platform::GameObject> retryBtn;
    platform::Handle<platform::GameObject> waveAds;

    // Set by the reward callback, which may run on an ad network's thread.
    static inline std::atomic<bool> GiveChance{true};
};
