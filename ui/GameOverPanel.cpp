#include "ui/GameOverPanel.hpp"

#include "crosspromo/WaveAds.hpp"
#include "monetization/MainThreadDispatcher.hpp"
#include "monetization/MyMonetizationManager.hpp"
#include "platform/core/Log.hpp"
#include "ui/UIManager.hpp"

using MyMonetization::MainThreadDispatcher;
using MyMonetization::MyMonetizationManager;

// Whether a continue is offered is this window's own rule: a video ready and none used in
// this attempt. The controller's view (more than ten rings) does not decide it.
void GameOverPanel::Show(bool /*canContinue*/, float /*percentComplete*/) {
    Window::Show(true);
    const bool loaded = MyMonetizationManager::IsRewardVideoLoaded();
    platform::Log::Error(std::string("Ads: ") + (loaded ? "True" : "False"));
    if (MyMonetizationManager::IsRewardVideoLoaded() && GiveChance) {
        if (retryBtn) retryBtn->SetActive(false);
        if (continueBtn) continueBtn->SetActive(true);
        Invoke([this] { RetryEnable(); }, 2.0f);
    } else {
        if (retryBtn) retryBtn->SetActive(true);
        if (continueBtn) continueBtn->SetActive(false);
    }
    if (waveAds && MyMonetization::WaveAds::WaveAds::Instance()) {
        MyMonetization::WaveAds::WaveAds::Instance()->ShowSmallscreenAd(*waveAds);
    }
}

// The window stays as it is while the video plays; a video closed early leaves the
// continue to be pressed again.
void GameOverPanel::ContinueBtn() {
    MyMonetizationManager::ShowRewardVideoAd([](bool success) {
        if (!success) return;
        // Spends the chance before the level resumes, so the next death offers only a retry. The
        // queue moves the UI work to the main thread.
        GiveChance = false;
        if (MainThreadDispatcher* dispatcher = MainThreadDispatcher::Instance()) {
            dispatcher->Enqueue(FinishVideo());
        }
    });
}

void GameOverPanel::RetryBtn() {
    // A restart begins a new attempt, which may be continued once again.
    GiveChance = true;
    MyMonetizationManager::ShowInterstitialAd();
    UIManager::Instance()->onClickRestart();
}

void GameOverPanel::RetryEnable() {
    if (retryBtn) retryBtn->SetActive(true);
}

platform::Routine GameOverPanel::FinishVideo() {
    UIManager::Instance()->onClickContinue();
    co_return;
}
