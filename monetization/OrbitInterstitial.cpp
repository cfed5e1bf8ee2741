/*
 * Shows the network's interstitial placement in steps that may each end the call quietly: the
 * readiness query, the fetch of the content and the cast to the showable kind.
 */
#include "monetization/OrbitInterstitial.hpp"

#include <memory>

#include "monetization/PlacementIds.hpp"
#include "platform/services/OrbitAdsNetwork.hpp"

namespace MyMonetization::Core {

bool OrbitInterstitial::IsLoaded() const {
    return platform::OrbitAdsNetwork::Main().IsReady(PlacementIds::interstitalID_Orbit);
}

void OrbitInterstitial::ShowInterstitialAd() {
    if (!IsLoaded()) return;
    auto content =
        platform::OrbitAdsNetwork::Main().GetPlacementContent(PlacementIds::interstitalID_Orbit);
    using ShowAd = platform::OrbitAdsNetwork::ShowAdPlacementContent;
    // Null content, or content of another kind, casts to null and nothing is shown.
    if (auto showable = std::dynamic_pointer_cast<ShowAd>(content)) showable->Show(nullptr);
}

}  // namespace MyMonetization::Core
