/*
 * Alternates two ad networks: a show request tries the one whose turn it is, falls back to the
 * other, then passes the turn on. The ads-off switch is checked in the loaded query, not in the
 * show path, so callers check it before showing.
 */
#include "monetization/InterstitialAds.hpp"

#include "monetization/AdsCoreData.hpp"

namespace MyMonetization::Core {

MonetizationNetwork OtherNetwork(MonetizationNetwork network) {
    switch (network) {
        case MonetizationNetwork::OrbitMonetization:
            return MonetizationNetwork::Reach;
        case MonetizationNetwork::Reach:
            return MonetizationNetwork::OrbitMonetization;
    }
    return network;
}

InterstitialAds::InterstitialAds(platform::GameObject& managerObject)
    : reachInterstitial(managerObject) {}

void InterstitialAds::ShowInterstitialAd() {
    if (whichFirstAdShow == MonetizationNetwork::Reach) {
        ShowFristReachInterstitial();
    } else if (whichFirstAdShow == MonetizationNetwork::OrbitMonetization) {
        ShowFirstOrbitInterstitial();
    }
    // The turn passes even when neither network had an ad, so one without ads cannot keep the
    // first place.
    ChangeWhichFirstAdShow();
}

bool InterstitialAds::IsInterstitialLoaded() {
    if (!AdsCoreData::IsAdsShow) return false;
    if (orbitInterstitial.IsLoaded()) return true;
    return reachInterstitial.IsLoaded();
}

void InterstitialAds::ShowFirstOrbitInterstitial() {
    if (orbitInterstitial.IsLoaded()) {
        orbitInterstitial.ShowInterstitialAd();
        return;
    }
    if (reachInterstitial.IsLoaded()) reachInterstitial.ShowInterstitialAd();
}

void InterstitialAds::ShowFristReachInterstitial() {
    if (reachInterstitial.HasLoadedAd()) {
        reachInterstitial.ShowInterstitialAd();
        return;
    }
    // A miss asks for a new ad for a later turn, then this turn falls back to the other network.
    reachInterstitial.RequestInterstitialAd();
    if (orbitInterstitial.IsLoaded()) orbitInterstitial.ShowInterstitialAd();
}

void InterstitialAds::ChangeWhichFirstAdShow() {
    whichFirstAdShow = OtherNetwork(whichFirstAdShow);
}

}  // namespace MyMonetization::Core
