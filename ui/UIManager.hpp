#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"
#include "ui/GameInPanel.hpp"
#include "ui/GameOverPanel.hpp"
#include "ui/GameWinPanel.hpp"
#include "ui/MainPanel.hpp"

// Owns the screens; the game controller and the windows move between them through here.
// What the player chose in a window (play, retry, next, continue) goes out on the scene's
// event hub for the level controller.
class UIManager : public platform::Component {
  public:
    static UIManager* Instance() { return _instance.get(); }

    void Awake() override { _instance = this; }
    void Start() override { ShowMainMenu(true); }

    void ShowMainMenu(bool show);
    void ShowGameOver(bool canContinue);
    void ShowWin(int level);

    void onClickPlayMain();
    void onClickRestart();
    void onClickNext();
    void onClickContinue();

    platform::Handle<GameInPanel> m_gameUI;
    platform::Handle<MainPanel> m_mainMenu;
    platform::Handle<GameOverPanel> m_wndGameOver;
    platform::Handle<GameWinPanel> m_wndGameWin;

  private:
    static platform::Handle<UIManager> _instance;
};
