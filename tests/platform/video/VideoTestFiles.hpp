#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace platform::testing_video {

inline std::string TestFile(const std::string& name) {
    return std::string(RINGFALL_VIDEO_TEST_DATA) + "/" + name;
}

// counter.mp4: 10 frames at 10 fps, frame N a flat grey of luma 16 + 20 N, one second of tone.
constexpr int kCounterFrames = 10;
constexpr double kCounterFrameRate = 10.0;

// The RGB grey that frame N's luma becomes (video range 16..235 to 0..255).
inline double CounterGrey(int frame) {
    return (20.0 * frame) * 255.0 / 219.0;
}

// The counter frame whose grey the pixels show, or -1 for none within the coder's error.
inline int CounterFrameOf(const std::vector<std::uint8_t>& rgba) {
    if (rgba.size() < 4) return -1;
    const double grey = rgba[(rgba.size() / 8) * 4];
    for (int frame = 0; frame < kCounterFrames; ++frame) {
        if (std::abs(grey - CounterGrey(frame)) < 6.0) return frame;
    }
    return -1;
}

// Polls for up to ten seconds of real time: the decoder runs on its own thread, slowly under
// the sanitizers.
inline bool WaitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace platform::testing_video
