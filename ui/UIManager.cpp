/*
 * Switches the windows and turns the player's clicks into events on the scene's hub. The game
 * controller's calls arrive through the Show methods, the windows' clicks through the onClick
 * methods. Resume and quit only raise their event and leave the pause card as it is.
 */
#include "ui/UIManager.hpp"

#include "services/GameEvents.hpp"

platform::Handle<UIManager> UIManager::_instance;

void UIManager::ShowMainMenu(bool show) {
    // Hiding a menu that is already hidden does nothing.
    if (show || m_mainMenu->IsVisible()) m_mainMenu->Show(show);
}

void UIManager::ShowGameOver(bool canContinue) {
    m_wndGameOver->Show(canContinue, 0);
}

void UIManager::ShowWin(int level) {
    m_wndGameWin->Show(level);
}

void UIManager::ShowPause(bool show) {
    // The pause card is optional; the other windows must be set.
    if (m_wndPause) m_wndPause->Show(show);
}

void UIManager::onClickPlayMain() {
    ShowMainMenu(false);
    GameEvents::Of(*this).playClicked.Raise();
}

void UIManager::onClickRestart() {
    m_wndGameOver->Hide();
    ShowMainMenu(true);
    m_gameUI->UpdateUI(0);
    GameEvents::Of(*this).retryClicked.Raise();
}

// The controller stored the next level when the level was finished; the level built here is
// that one.
void UIManager::onClickNext() {
    m_wndGameWin->Hide();
    GameEvents::Of(*this).nextClicked.Raise();
    m_gameUI->UpdateUI(0);
    ShowMainMenu(true);
}

void UIManager::onClickContinue() {
    GameEvents::Of(*this).continueClicked.Raise();
    m_wndGameOver->Hide();
}

void UIManager::onClickResume() {
    GameEvents::Of(*this).resumeClicked.Raise();
}

void UIManager::onClickQuit() {
    GameEvents::Of(*this).quitClicked.Raise();
}
