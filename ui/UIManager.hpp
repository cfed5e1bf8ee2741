#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"
#include "ui/GameInPanel.hpp"
#include "ui/GameOverPanel.hpp"
#include "ui/GameWinPanel.hpp"
#include "ui/MainPanel.hpp"

class GameManager;

// Owns the screens; the game controller and the windows move between them through here.
class UIManager : public platform::Component {
  public:
    static UIManager* Instance() { return _instance.get(); }

    void Awake() override { _instance = this; }
    void Start() override { ShowMainMenu(true); }

    void ShowMainMenu(bool show);
    void ShowGameOver(bool canContinue);
    void ShowWin(int level);

    void onClickPlayMain() { ShowMainMenu(false); }
    void onClickRestart();
    void onClickNext();
    void onClickContinue();

    platform::Handle<GameInPanel> m_gameUI;
    platform::Handle<GameManager> m_game;
    platform::Handle<MainPanel> m_mainMenu;
    platform::Handle<GameOverPanel> m_wndGameOver;
    platform::Handle<GameWinPanel> m_wndGameWin;

  private:
    static platform::Handle<UIManager> _instance;
};
