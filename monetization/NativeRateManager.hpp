#pragma once

namespace NativeReview {

// Sometimes asks the player to rate the game, as the remote rate priority says.
class NativeRateManager {
  public:
    // Runs the priority draw with the rate priority; shows the prompt when it passes.
    static void RequestReview();
    // Shows the prompt of this platform.
    static void Request();
};

}  // namespace NativeReview
