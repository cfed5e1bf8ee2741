#pragma once

#include "monetization/MonetizationNetwork.hpp"
#include "monetization/OrbitInterstitial.hpp"
#include "monetization/ReachInterstitial.hpp"

namespace MyMonetization::Core {

// Interstitials from both networks: each show request tries one network first and the
// other as the fallback, starting with the engine maker's and alternating after every
// request, shown or not.
class InterstitialAds {
  public:
    explicit InterstitialAds(platform::GameObject& managerObject);

    void ShowInterstitialAd();
    bool IsInterstitialLoaded();
    void ShowFirstOrbitInterstitial();
    void ShowFristReachInterstitial();
    void ChangeWhichFirstAdShow();

    MonetizationNetwork WhichFirstAdShow() const { return whichFirstAdShow; }

  private:
    OrbitInterstitial orbitInterstitial;
    ReachInterstitial reachInterstitial;
    MonetizationNetwork whichFirstAdShow = MonetizationNetwork::OrbitMonetization;
};

// Flips between the two networks; any other value stays.
MonetizationNetwork OtherNetwork(MonetizationNetwork network);

}  // namespace MyMonetization::Core
