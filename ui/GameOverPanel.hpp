#pragma once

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
    platform::Routine FinishVideo();
    // The controller's verdict for this death: no continue used yet in this attempt, and
    // more than ten rings broken.
    bool CanContinue() const { return m_canContinue; }

    platform::Handle<platform::GameObject> m_continueBtn;
    platform::Handle<platform::GameObject> m_retryBtn;
    platform::Handle<platform::GameObject> m_waveAds;

    static bool m_giveChance;

  private:
    // A rewarded video is ready to show. No ad network is linked into the game yet, so none
    // ever is and the window offers retry alone.
    static bool IsRewardVideoLoaded() { return false; }

    bool m_canContinue = false;
};
