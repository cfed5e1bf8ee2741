/*
 * Keeps an interstitial in supply by requesting one at construction, after each close, and
 * whenever a query or show finds none loaded.
 */
#include "monetization/ReachInterstitial.hpp"

#include "monetization/PlacementIds.hpp"

namespace MyMonetization::Core {

ReachInterstitial::ReachInterstitial(platform::GameObject& registedSceneObject)
    : interstitial(registedSceneObject, platform::AdFormat::Interstitial,
                   PlacementIds::interstitalID_Reach) {
    RequestInterstitialAd();
}

bool ReachInterstitial::IsLoaded() {
    if (!HasLoadedAd()) RequestInterstitialAd();
    return HasLoadedAd();
}

void ReachInterstitial::RequestInterstitialAd() {
    interstitial.Load(nullptr, [this] { RequestInterstitialAd(); });
}

void ReachInterstitial::ShowInterstitialAd() {
    // With nothing loaded this call shows nothing; it only starts a load for a later one.
    if (!interstitial.ShowLoaded()) RequestInterstitialAd();
}

}  // namespace MyMonetization::Core
