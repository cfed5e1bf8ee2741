#pragma once

namespace platform {

// The size of the screen (the window's drawable area) in pixels. The window sets it;
// headless runs set it by hand.
struct Screen {
    static int width();
    static int height();
    static void SetSize(int width, int height);
};

}  // namespace platform
