#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "crosspromo/AdsDetails.hpp"
#include "crosspromo/JsonDetail.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Handle.hpp"

namespace MyMonetization::WaveAds {

// The cross-promotion: follows the remote catalogue of other games through the sync client,
// keeps every promoted game whose video is in the local cache, and now and then shows one,
// full screen or small inside a window. The first instance survives scene loads; later ones
// destroy themselves. Main thread only.
class WaveAds : public platform::Component {
  public:
    static constexpr std::string_view JsonPathDropbox = "/adsdetails.json";

    static WaveAds* Instance() { return instance_.get(); }

    // Templates carrying an AdsActionController.
    platform::Handle<platform::GameObject> fullscreenAdTemplate;
    platform::Handle<platform::GameObject> smallscreenAdTemplate;
    // The games that can be shown, in the order their videos became available.
    std::vector<Core::AdsDetails> adsDetails;

    void LoadUpdatedJsonFile();
    void GetVideoAndBuildList(const Core::JsonDetail& jsonDetails);
    void ShowFullscreenAd(bool IsSoundOn);
    void ShowSmallscreenAd(platform::GameObject& parent);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    // The priority draw, then one of the entries with a store identifier.
    std::optional<Core::AdsDetails> Pick() const;

    static inline platform::Handle<WaveAds> instance_;
};

}  // namespace MyMonetization::WaveAds
