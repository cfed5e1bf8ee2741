#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crosspromo/AdsDetails.hpp"
#include "crosspromo/JsonDetail.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Handle.hpp"

namespace MyMonetization::WaveAds {

// The cross-promotion: follows the remote catalogue of other games through the sync client,
// keeps every promoted game that can really be shown (its title a text, its store identifier
// one the URL opener takes, its video in the local cache and playing through, checked once
// when it arrives), and now and then shows one, full screen or small
// inside a window. Each catalogue starts a new list; answers that belong to an older one are
// dropped. The first instance survives scene loads; later ones destroy themselves. Main
// thread only.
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
    struct FileStamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type written;
        bool operator==(const FileStamp&) const = default;
    };

    // The priority draw, then one of the entries with a store identifier.
    std::optional<Core::AdsDetails> Pick() const;
    // Whether the cached video plays through; a file checked before as it is now is not
    // decoded again, as every catalogue answer brings every video again.
    bool Plays(const std::string& path);

    // Which catalogue answer the list is built from; counts up with each one.
    int catalogue_ = 0;
    std::map<std::string, FileStamp> playing_;

    static inline platform::Handle<WaveAds> instance_;
};

}  // namespace MyMonetization::WaveAds
