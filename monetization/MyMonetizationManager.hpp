#pragma once

#include <functional>
#include <memory>
#include <string>

#include "monetization/InterstitialAds.hpp"
#include "monetization/RewardVideoAds.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"
#include "platform/services/RemoteSettings.hpp"

namespace MyMonetization {

// The game's one way to its ads, remote settings and analytics. The first manager
// created survives scene loads and owns the two ad rotations from its start step on;
// later ones destroy themselves. Main thread only.
class MyMonetizationManager : public platform::Component {
  public:
    static MyMonetizationManager* Instance() { return instance_.get(); }
    // Null before the surviving manager's start step.
    static Core::InterstitialAds* interstitialAds() { return interstitialAds_.get(); }
    static Core::RewardVideoAds* rewardVideoAds() { return rewardVideoAds_.get(); }

    static bool IsInterstitialLoaded();
    static bool IsRewardVideoLoaded();
    // Shows an interstitial when the priority draw passes.
    static void ShowInterstitialAd();
    // success(true) once a video was watched for its reward, success(false) when it was
    // not; never called when ads are off or no video could be shown.
    static void ShowRewardVideoAd(std::function<void(bool)> success);
    static void LevelCompleteEvent(int levelNum);
    static void WaveAdsClickEvent(const std::string& adsType);

    void CreateInstance();
    void CreateInstanceOfAds();
    void RemoteSettingsUpdated();

    void Awake() override { CreateInstance(); }
    void Start() override;
    void OnDestroy() override;

  private:
    static inline platform::Handle<MyMonetizationManager> instance_;
    static inline std::unique_ptr<Core::InterstitialAds> interstitialAds_;
    static inline std::unique_ptr<Core::RewardVideoAds> rewardVideoAds_;

    platform::RemoteSettings::Subscription updates_;
};

}  // namespace MyMonetization
