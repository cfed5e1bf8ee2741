/*
 * Takes one ad at a time through load, show and release. Loading first releases the old ad, the
 * network's loaded notice then opens the slot, and showing closes it again, so one load allows one
 * show at most.
 */
#include "monetization/ReachAdSlot.hpp"

namespace MyMonetization::Core {

ReachAdSlot::ReachAdSlot(platform::GameObject& registedSceneObject, platform::AdFormat format,
                         std::string placement)
    : format(format), placement(std::move(placement)), registedSceneObject(&registedSceneObject) {}

void ReachAdSlot::Load(std::function<void()> onImpression, std::function<void()> onClosed) {
    Dispose();
    ad = platform::ReachAdsNetwork::Main().CreateAd(format, placement);
    if (registedSceneObject) ad->Register(*registedSceneObject);
    ad->onLoaded = [this] { _isLoaded = true; };
    ad->onImpression = std::move(onImpression);
    ad->onClosed = std::move(onClosed);
    ad->LoadAd();
}

bool ReachAdSlot::ShowLoaded() {
    if (!_isLoaded) return false;
    ad->Show();
    // The ad object itself is kept, since its closing notice is still to come.
    _isLoaded = false;
    return true;
}

void ReachAdSlot::Dispose() {
    if (ad) ad->Dispose();
    ad = nullptr;
    _isLoaded = false;
}

}  // namespace MyMonetization::Core
