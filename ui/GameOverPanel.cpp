#include "ui/GameOverPanel.hpp"

#include "platform/core/Log.hpp"
#include "ui/UIManager.hpp"

bool GameOverPanel::m_giveChance = true;

void GameOverPanel::Show(bool canContinue, float /*percentComplete*/) {
    m_canContinue = canContinue;
    Window::Show(true);
    platform::Log::Error(std::string("Ads: ") + (IsRewardVideoLoaded() ? "True" : "False"));
    if (IsRewardVideoLoaded() && m_giveChance) {
        if (m_retryBtn) m_retryBtn->SetActive(false);
        if (m_continueBtn) m_continueBtn->SetActive(true);
        Invoke([this] { RetryEnable(); }, 2.0f);
    } else {
        if (m_retryBtn) m_retryBtn->SetActive(true);
        if (m_continueBtn) m_continueBtn->SetActive(false);
    }
}

// Asks the monetization layer for a rewarded video; until that layer is linked there is no
// video to ask for, and the window never offers this button.
void GameOverPanel::ContinueBtn() {}

void GameOverPanel::RetryBtn() {
    m_giveChance = true;
    UIManager::Instance()->onClickRestart();
}

void GameOverPanel::RetryEnable() {
    if (m_retryBtn) m_retryBtn->SetActive(true);
}

platform::Routine GameOverPanel::FinishVideo() {
    UIManager::Instance()->onClickContinue();
    co_return;
}
