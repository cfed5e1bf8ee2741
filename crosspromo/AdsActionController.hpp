#pragma once

#include <string>

#include "crosspromo/AdsDetails.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"
#include "platform/video/VideoPlayer.hpp"
#include "platform/widgets/Button.hpp"
#include "platform/widgets/Text.hpp"

namespace MyMonetization::WaveAds::Core {

// A promotion view: plays one game's looping video under its title, with a play button that
// opens the game's store page and a close button. The view's buttons are bound to this
// controller when it wakes, so every copy of a template answers its own buttons.
class AdsActionController : public platform::Component {
  public:
    static constexpr std::string_view kStoreLink = "market://details?id=";

    platform::Handle<platform::Text> gameTitleText;
    platform::Handle<platform::VideoPlayer> adsVideoPlayer;
    platform::Handle<platform::Button> playButton;
    platform::Handle<platform::Button> closeButton;
    AdsDetails adsDetails;
    bool IsSoundOn = false;
    // "Full" or "Small".
    std::string AdsType;

    void SetAds(const AdsDetails& adsDet, bool isSoundOn, const std::string& adsType);
    void _SetAds();
    void PlayBtn();
    void CloseBtn();

    void Awake() override;
    // A view shown again (its window reopened without a new draw) plays its game again.
    void OnEnable() override;
};

}  // namespace MyMonetization::WaveAds::Core
