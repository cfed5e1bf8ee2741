#include "ui/UIManager.hpp"

#include "game/DataManager.hpp"
#include "game/GameManager.hpp"

platform::Handle<UIManager> UIManager::_instance;

void UIManager::ShowMainMenu(bool show) {
    if (show || m_mainMenu->IsVisible()) m_mainMenu->Show(show);
}

void UIManager::ShowGameOver(bool /*canContinue*/) {
    m_wndGameOver->Show(false, 0);
}

void UIManager::ShowWin(int level) {
    m_wndGameWin->Show(level);
}

void UIManager::onClickRestart() {
    m_wndGameOver->Hide();
    ShowMainMenu(true);
    m_gameUI->UpdateUI(0);
    m_game->Restart();
}

void UIManager::onClickNext() {
    DataManager::SetLevel(DataManager::Level() + 1);
    m_wndGameWin->Hide();
    m_game->Restart();
    m_gameUI->UpdateUI(0);
    ShowMainMenu(true);
}

void UIManager::onClickContinue() {
    m_game->Continue();
    m_wndGameOver->Hide();
}
