#include "ui/GameWinPanel.hpp"

#include <string>

#include "ui/GameOverPanel.hpp"
#include "ui/UIManager.hpp"

void GameWinPanel::Show(int level) {
    Window::Show(true);
    if (m_txtComplete) m_txtComplete->text = "Level " + std::to_string(level) + "\nCOMPLETED!";
}

void GameWinPanel::NextBtn() {
    GameOverPanel::m_giveChance = true;
    UIManager::Instance()->onClickNext();
}
