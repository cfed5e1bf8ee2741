#pragma once

namespace MyMonetization::Core {

// Interstitials of the engine maker's network; it keeps no state, readiness is asked of
// the network every time.
class OrbitInterstitial {
  public:
    bool IsLoaded() const;
    void ShowInterstitialAd();
};

}  // namespace MyMonetization::Core
