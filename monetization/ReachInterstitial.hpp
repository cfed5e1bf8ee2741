#pragma once

#include <memory>

#include "platform/core/GameObject.hpp"
#include "platform/core/Handle.hpp"
#include "platform/services/ReachAdsNetwork.hpp"

namespace MyMonetization::Core {

// Interstitials of the second network: one current ad object, replaced by every load
// request. The object a request replaces is released, so that repeated queries while
// nothing loads do not pile up ad objects.
class ReachInterstitial {
  public:
    explicit ReachInterstitial(platform::GameObject& registedSceneObject);
    ~ReachInterstitial();
    ReachInterstitial(const ReachInterstitial&) = delete;
    ReachInterstitial& operator=(const ReachInterstitial&) = delete;

    // Asks for a new ad when none is loaded, and answers false then.
    bool IsLoaded();
    // Without starting a load.
    bool HasLoadedAd() const { return _isLoaded; }
    void RequestInterstitialAd();
    void ShowInterstitialAd();
    void DisposeInterstitial();

  private:
    std::shared_ptr<platform::ReachAd> interstitial;
    platform::Handle<platform::GameObject> registedSceneObject;
    bool _isLoaded = false;
};

}  // namespace MyMonetization::Core
