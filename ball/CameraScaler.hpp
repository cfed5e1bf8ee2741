#pragma once

#include "platform/core/Component.hpp"

// Widens the camera's view on tall, narrow screens, once, when the camera is created.
class CameraScaler : public platform::Component {
  public:
    static int ScreenWidth();
    static int ScreenHeight();
    static float ScreenRatio();
    static bool isIPhoneX();

    void Awake() override;
};
