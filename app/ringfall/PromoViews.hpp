#pragma once

#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"

// The two cross-promotion view templates, kept under `templates`: each a looping video, the
// game's title, a play and a close button, with an AdsActionController on its root.
// Full screen: a canvas of its own over everything. Small: fills the window's container.
platform::GameObject* BuildFullscreenPromotion(platform::Scene& scene,
                                               platform::GameObject* templates);
platform::GameObject* BuildSmallPromotion(platform::Scene& scene, platform::GameObject* templates);
