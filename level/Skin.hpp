#pragma once

#include "platform/core/Math.hpp"

// One colour set of the catalogue.
struct Skin {
    platform::Color colWall;
    platform::Color colBall;        // kept with the skin; the ball's colour is not set from it
    platform::Color colObj1;        // bricks of the top ring
    platform::Color colObj2;        // bricks of the bottom ring; rings between blend
    platform::Gradient background;  // the sky
};
