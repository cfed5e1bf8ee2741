/*
 * Passes the pause card's two buttons on to UIManager's click handlers.
 */
#include "ui/PausePanel.hpp"

#include "ui/UIManager.hpp"

void PausePanel::ResumeBtn() {
    UIManager::Instance()->onClickResume();
}

void PausePanel::QuitBtn() {
    UIManager::Instance()->onClickQuit();
}
