#include "ui/GameWinPanel.hpp"

#include <string>

#include "monetization/MyMonetizationManager.hpp"
#include "monetization/NativeRateManager.hpp"
#include "ui/GameOverPanel.hpp"
#include "ui/UIManager.hpp"

void GameWinPanel::Show(int level) {
    Window::Show(true);
    if (txtComplete) txtComplete->text = "Level " + std::to_string(level) + "\nCOMPLETED!";
    MyMonetization::MyMonetizationManager::LevelCompleteEvent(level);
    NativeReview::NativeRateManager::RequestReview();
}

void GameWinPanel::NextBtn() {
    GameOverPanel::GiveChance = true;
    MyMonetization::MyMonetizationManager::ShowInterstitialAd();
    UIManager::Instance()->onClickNext();
}
