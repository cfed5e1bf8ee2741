/*
 * Keeps an interstitial on order: construction requests the first, closing one requests the next,
 * and a query or show that finds none loaded requests one too. The ad's handlers point at this
 * object, so the destructor disposes of the ad.
 */
#include "monetization/ReachInterstitial.hpp"

#include "monetization/PlacementIds.hpp"

namespace MyMonetization::Core {

ReachInterstitial::ReachInterstitial(platform::GameObject& registedSceneObject)
    : registedSceneObject(&registedSceneObject) {
    RequestInterstitialAd();
}

ReachInterstitial::~ReachInterstitial() {
    DisposeInterstitial();
}

bool ReachInterstitial::IsLoaded() {
    if (!_isLoaded) RequestInterstitialAd();
    return _isLoaded;
}

void ReachInterstitial::RequestInterstitialAd() {
    DisposeInterstitial();
    interstitial = platform::ReachAdsNetwork::Main().CreateAd(platform::AdFormat::Interstitial,
                                                              PlacementIds::interstitalID_Reach);
    if (registedSceneObject) interstitial->Register(*registedSceneObject);
    interstitial->onLoaded = [this] { _isLoaded = true; };
    interstitial->onClosed = [this] {
        DisposeInterstitial();
        RequestInterstitialAd();
    };
    // Started after the handlers are set, so that even an immediate answer reaches them.
    interstitial->LoadAd();
}

void ReachInterstitial::ShowInterstitialAd() {
    if (_isLoaded) {
        interstitial->Show();
        // One load serves one show: the flag drops here and only onLoaded raises it again.
        _isLoaded = false;
    } else {
        RequestInterstitialAd();
    }
}

void ReachInterstitial::DisposeInterstitial() {
    if (interstitial) interstitial->Dispose();
    interstitial = nullptr;
}

}  // namespace MyMonetization::Core
