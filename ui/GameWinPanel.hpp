#pragma once

#include "platform/widgets/Text.hpp"
#include "ui/Window.hpp"

// The level-complete window: names the level and moves on to the next.
class GameWinPanel : public Window {
  public:
    void Show(int level);
    void NextBtn();

    platform::Handle<platform::GameObject> waveAds;
    platform::Handle<platform::Text> txtComplete;
};
