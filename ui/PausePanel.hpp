#pragma once

#include "ui/Window.hpp"

// The pause card over everything: the game stands still behind it until RESUME, and the
// game ends only by its QUIT.
class PausePanel : public Window {
  public:
    void ResumeBtn();
    void QuitBtn();
};
