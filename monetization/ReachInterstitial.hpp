#pragma once

#include "monetization/ReachAdSlot.hpp"

namespace MyMonetization::Core {

// Interstitials of the second network, loaded again once one closes.
class ReachInterstitial {
  public:
    explicit ReachInterstitial(platform::GameObject& registedSceneObject);

    // Asks for a new ad when none is loaded, and answers false then.
    bool IsLoaded();
    // Without starting a load.
    bool HasLoadedAd() const { return interstitial.IsLoaded(); }
    void RequestInterstitialAd();
    void ShowInterstitialAd();
    void DisposeInterstitial() { interstitial.Dispose(); }

  private:
    ReachAdSlot interstitial;
};

}  // namespace MyMonetization::Core
