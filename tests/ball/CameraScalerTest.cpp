/*
 * Checks which screen sizes make the scaler widen a 60 degree camera to 69, and which count as an
 * iPhone X. The screen size is global state, so each case sets it before building its scene.
 */
#include <gtest/gtest.h>

#include "ball/CameraScaler.hpp"
#include "platform/core/Scene.hpp"
#include "platform/render/Camera.hpp"
#include "platform/services/Screen.hpp"

namespace {

TEST(CameraScaler, WidensTheViewOnlyOnNarrowScreens) {
    // 1080/1920 = 0.5625 stays at 60 and 1100/2000 = 0.55 is widened, so the limit lies between
    // them. 1656x3584 has the ratio of 828x1792 but is no iPhone X: the exact size counts, either
    // way round.
    struct Case {
        int width, height;
        float fieldOfView;
        bool iPhoneX;
    } cases[] = {
        {1080, 1920, 60, false}, {1080, 2160, 69, false}, {1125, 2436, 69, true},
        {2436, 1125, 69, true},  {828, 1792, 69, true},   {1656, 3584, 69, false},
        {1100, 2000, 69, false}, {1920, 1080, 60, false},
    };
    for (const auto& c : cases) {
        platform::Screen::SetSize(c.width, c.height);
        platform::Scene scene;
        platform::GameObject* object = scene.CreateObject("camera");
        // Inactive until the camera has its starting angle, so that the scaler does not act on a
        // half-built object.
        object->SetActive(false);
        object->AddComponent<platform::Camera>()->fieldOfView = 60;
        object->AddComponent<CameraScaler>();
        object->SetActive(true);
        EXPECT_EQ(object->GetComponent<platform::Camera>()->fieldOfView, c.fieldOfView)
            << c.width << "x" << c.height;
        EXPECT_EQ(CameraScaler::isIPhoneX(), c.iPhoneX) << c.width << "x" << c.height;
        EXPECT_LE(CameraScaler::ScreenRatio(), 1.0f);
    }
    EXPECT_NEAR((platform::Screen::SetSize(1125, 2436), CameraScaler::ScreenRatio()), 0.462f, 1e-3);
}

}  // namespace
