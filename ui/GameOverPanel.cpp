#include "ui/GameOverPanel.hpp"

#include "platform/core/Log.hpp"
#include "ui/UIManager.hpp"

bool GameOverPanel::GiveChance = true;

void GameOverPanel::Show(bool canContinue, float /*percentComplete*/) {
    m_canContinue = canContinue;
    Window::Show(true);
    platform::Log::Error(std::string("Ads: ") + (IsRewardVideoLoaded() ? "True" : "False"));
    if (IsRewardVideoLoaded() && GiveChance) {
        if (retryBtn) retryBtn->SetActive(false);
        if (continueBtn) continueBtn->SetActive(true);
        Invoke([this] { RetryEnable(); }, 2.0f);
    } else {
        if (retryBtn) retryBtn->SetActive(true);
        if (continueBtn) continueBtn->SetActive(false);
    }
}

// Asks the monetization layer for a rewarded video; until that layer is linked there is no
// video to ask for, and the window never offers this button.
void GameOverPanel::ContinueBtn() {}

void GameOverPanel::RetryBtn() {
    GiveChance = true;
    UIManager::Instance()->onClickRestart();
}

void GameOverPanel::RetryEnable() {
    if (retryBtn) retryBtn->SetActive(true);
}

platform::Routine GameOverPanel::FinishVideo() {
    UIManager::Instance()->onClickContinue();
    co_return;
}
