/*
 * Shows the finished level with its event, advertisement and review request, then hands the step
 * to the next level to UIManager.
 */
#include "ui/GameWinPanel.hpp"

#include <string>

#include "crosspromo/WaveAds.hpp"
#include "monetization/MyMonetizationManager.hpp"
#include "monetization/NativeRateManager.hpp"
#include "ui/GameOverPanel.hpp"
#include "ui/UIManager.hpp"

void GameWinPanel::Show(int level) {
    Window::Show(true);
    if (txtComplete) txtComplete->text = "Level " + std::to_string(level) + "\nCOMPLETED!";
    MyMonetization::MyMonetizationManager::LevelCompleteEvent(level);
    if (waveAds && MyMonetization::WaveAds::WaveAds::Instance()) {
        MyMonetization::WaveAds::WaveAds::Instance()->ShowSmallscreenAd(*waveAds);
    }
    NativeReview::NativeRateManager::RequestReview();
}

void GameWinPanel::NextBtn() {
    // The flag is shared with the game-over window; resetting it here gives the next level its own
    // continue.
    GameOverPanel::GiveChance = true;
    MyMonetization::MyMonetizationManager::ShowInterstitialAd();
    UIManager::Instance()->onClickNext();
}
