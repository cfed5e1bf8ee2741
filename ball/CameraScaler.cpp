/*
 * Sets the field of view from the screen's proportions, taking the shorter side as the width so
 * that orientation does not matter.
 */
#include "ball/CameraScaler.hpp"

#include <algorithm>

#include "platform/core/GameObject.hpp"
#include "platform/render/Camera.hpp"
#include "platform/services/Screen.hpp"

int CameraScaler::ScreenWidth() {
    return std::min(platform::Screen::width(), platform::Screen::height());
}

int CameraScaler::ScreenHeight() {
    return std::max(platform::Screen::width(), platform::Screen::height());
}

float CameraScaler::ScreenRatio() {
    return static_cast<float>(ScreenWidth()) / static_cast<float>(ScreenHeight());
}

bool CameraScaler::isIPhoneX() {
    int shorter = ScreenWidth();
    int longer = ScreenHeight();
    return (shorter == 1125 && longer == 2436) || (shorter == 828 && longer == 1792);
}

void CameraScaler::Awake() {
    auto* camera = GetComponent<platform::Camera>();
    if (!camera) return;
    // A 1080 by 1920 screen has ratio 0.5625 and keeps its view; 1125 by 2436 has 0.46 and is
    // widened.
    if (ScreenRatio() > 0.55f) return;
    camera->fieldOfView = 69.0f;
}
