#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/ringfall/GameScene.hpp"

class Figure;

// The bot of headless runs: holds the finger down while the piece under the ball in the
// next standing ring is a brick, lets go before walls, and answers a window half a second
// after it opens: continue when it is offered, else retry, or next; it waits for ads and
// declines the rate popup. Given a reaction time, it acts on what it saw that many frames
// ago, as a person does.
class AutoPlayer {
  public:
    struct Decision {
        std::optional<bool> press;         // a change of the finger, if any
        std::optional<std::string> click;  // a button to press
    };

    AutoPlayer(const GameScene& scene, float ballRadius, float orbit, int reactionFrames = 0)
        : scene_(scene), ballRadius_(ballRadius), orbit_(orbit), reactionFrames_(reactionFrames) {}

    Decision Step();

  private:
    // Up to `most` rings still standing, from the top.
    std::vector<const Figure*> StandingRings(size_t most) const;
    platform::Vector3 BallCentre() const;
    // Seconds until the falling ball reaches the ring's top.
    float Arrival(const Figure& ring) const;
    // The same from where the ball rests between bounces.
    float ArrivalFromRest(const Figure& ring) const;
    // True when the piece of the ring under the ball is a brick all the time from `from` to
    // `to` seconds from now, as the tower turns.
    bool ClearBetween(const Figure& ring, float from, float to) const;
    bool SafeToFall() const;
    std::optional<std::string> GameOverChoice();

    const GameScene& scene_;
    float ballRadius_;
    float orbit_;
    int reactionFrames_;
    // What the bot wanted in the last frames, oldest first, waiting for its reaction time.
    std::deque<bool> seen_;
    bool pressed_ = false;
    int windowFrames_ = 0;
    bool triedContinue_ = false;
};
