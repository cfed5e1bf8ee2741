#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"
#include "ui/GameInPanel.hpp"
#include "ui/GameOverPanel.hpp"
#include "ui/GameWinPanel.hpp"
#include "ui/MainPanel.hpp"
#include "ui/PausePanel.hpp"

// Owns the screens; the game controller and the windows move between them through here.
// What the player chose in a window (play, retry, next, continue, and resume or quit on the
// pause card) goes out on the scene's event hub for the level controller and the program.
class UIManager : public platform::Component {
  public:
    static UIManager* Instance() { return _instance.get(); }

    void Awake() override { _instance = this; }
    void Start() override { ShowMainMenu(true); }

    void ShowMainMenu(bool show);
    void ShowGameOver(bool canContinue);
    void ShowWin(int level);
    void ShowPause(bool show);

    void onClickPlayMain();
    void onClickRestart();
    void onClickNext();
    void onClickContinue();
    void onClickResume();
    void onClickQuit();

    platform::Handle<GameInPanel> m_gameUI;
    platform::Handle<MainPanel> m_mainMenu;
    platform::Handle<GameOverPanel> m_wndGameOver;
    platform::Handle<GameWinPanel> m_wndGameWin;
    platform::Handle<PausePanel> m_wndPause;

  private:
    static platform::Handle<UIManager> _instance;
};
