#pragma once

#include <glm/vec2.hpp>

#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"
#include "platform/core/Math.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/video/VideoPlayer.hpp"

namespace MyMonetization::WaveAds::Core {

// Shows a video player's picture in the image of its own object, as large as fits in
// `frame` (layout units) with the video's shape kept. Until a picture arrives the image
// shows its colour over the whole frame.
class VideoSurface : public platform::Component {
  public:
    platform::Handle<platform::VideoPlayer> player;
    glm::vec2 frame{100, 100};
    platform::Color placeholder{0, 0, 0, 1};

    void Update() override;

  private:
    int width_ = 0;
    int height_ = 0;
};

}  // namespace MyMonetization::WaveAds::Core
