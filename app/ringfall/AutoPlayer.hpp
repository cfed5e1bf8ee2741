#pragma once

#include <optional>
#include <string>

#include "app/ringfall/GameScene.hpp"

class Figure;

// The bot of headless runs: holds the finger down while the piece under the ball in the
// next standing ring is a brick, lets go before walls, and answers a window half a second
// after it opens: continue when it is offered, else retry, or next; it waits for ads and
// declines the rate popup.
class AutoPlayer {
  public:
    struct Decision {
        std::optional<bool> press;         // a change of the finger, if any
        std::optional<std::string> click;  // a button to press
    };

    AutoPlayer(const GameScene& scene, float ballRadius, float orbit)
        : scene_(scene), ballRadius_(ballRadius), orbit_(orbit) {}

    Decision Step();

  private:
    Figure* NextStandingRing() const;
    // True when the piece of ring under the ball is a brick now and over the time the ball
    // needs to reach it.
    bool SafeToDrop(const Figure& ring) const;
    std::optional<std::string> GameOverChoice();

    const GameScene& scene_;
    float ballRadius_;
    float orbit_;
    bool pressed_ = false;
    int windowFrames_ = 0;
    bool triedContinue_ = false;
};
