/*
 * Routes ad, analytics and settings calls through one surviving manager. Awake registers it and
 * copies the remote settings into the shared switches; Start then brings up the ad network and
 * creates the ad objects. Until then, or with ads switched off, the static ad calls do nothing or
 * return false.
 */
#include "monetization/MyMonetizationManager.hpp"

#include "monetization/AdsCoreData.hpp"
#include "monetization/PlacementIds.hpp"
#include "monetization/PriorityDraw.hpp"
#include "platform/core/Scene.hpp"
#include "platform/services/Analytics.hpp"
#include "platform/services/CredentialStore.hpp"
#include "platform/services/OrbitAdsNetwork.hpp"
#include "platform/services/Preferences.hpp"

namespace MyMonetization {
namespace {

const char* const kTokenKey = "DropboxAccessToken";
const char* const kTokenPlaceholder = "<SET AN OAUTH CODE>";

}  // namespace

using Core::AdsCoreData;
using Core::PlacementIds;

bool MyMonetizationManager::IsInterstitialLoaded() {
    if (!interstitialAds_ || !AdsCoreData::IsAdsShow) return false;
    return interstitialAds_->IsInterstitialLoaded();
}

bool MyMonetizationManager::IsRewardVideoLoaded() {
    if (!rewardVideoAds_ || !AdsCoreData::IsAdsShow) return false;
    return rewardVideoAds_->IsRewardVideoLoaded();
}

void MyMonetizationManager::ShowInterstitialAd() {
    if (!interstitialAds_ || !AdsCoreData::IsAdsShow) return;
    // The draw comes before the network choice, so a failed draw does not use up a network's turn.
    if (PriorityDraw(AdsCoreData::AdsPriority)) interstitialAds_->ShowInterstitialAd();
}

void MyMonetizationManager::ShowRewardVideoAd(std::function<void(bool)> success) {
    // Returning here drops the callback uncalled, so the caller must not wait for it.
    if (!rewardVideoAds_ || !AdsCoreData::IsAdsShow) return;
    rewardVideoAds_->ShowRewardVideoAd(std::move(success));
}

void MyMonetizationManager::LevelCompleteEvent(int levelNum) {
    platform::Analytics::Main().CustomEvent("LevelComplete Android: " + std::to_string(levelNum));
}

void MyMonetizationManager::WaveAdsClickEvent(const std::string& adsType) {
    platform::Analytics::Main().CustomEvent("WaveAds Android: " + adsType);
}

void MyMonetizationManager::CreateInstance() {
    if (!instance_) {
        instance_ = this;
        platform::Scene::Current().MarkSurvivor(&gameObject());
    } else {
        platform::Destroy(&gameObject());
    }
    // The callback captures this, so the subscription must end before the manager does; OnDestroy
    // resets it.
    updates_ =
        platform::RemoteSettings::Main().SubscribeUpdated([this] { RemoteSettingsUpdated(); });
    // Applies the values already at hand, without waiting for the first update notice.
    RemoteSettingsUpdated();
}

void MyMonetizationManager::Start() {
    // A duplicate stops here, as it would otherwise replace the survivor's shared ad objects.
    if (instance_ != this) return;
    platform::OrbitAdsNetwork::Main().Initialize(PlacementIds::gameID_Orbit,
                                                 PlacementIds::isTestMode_Orbit);
    CreateInstanceOfAds();
}

void MyMonetizationManager::CreateInstanceOfAds() {
    interstitialAds_ = std::make_unique<Core::InterstitialAds>(gameObject());
    rewardVideoAds_ = std::make_unique<Core::RewardVideoAds>(gameObject());
}

void MyMonetizationManager::RemoteSettingsUpdated() {
    const platform::RemoteSettings& settings = platform::RemoteSettings::Main();
    // The fallbacks equal the initial values in AdsCoreData, so a key missing from the service
    // returns its switch to the default.
    AdsCoreData::IsAdsShow = settings.GetBool("IsAdsShow", true);
    AdsCoreData::AdsPriority = settings.GetInt("AdsPriority", 10);
    AdsCoreData::RatePriority = settings.GetInt("RatePriority", 10);
    // Where the cross-promotion reads its priority at every draw.
    platform::Preferences::Main().SetInt("WaveAdsPriority", settings.GetInt("WaveAdsPriority", 10));
    const std::string token = settings.GetString(kTokenKey, kTokenPlaceholder);
    platform::CredentialStore& credentials = platform::CredentialStore::Main();
    const std::optional<std::string> stored = credentials.Get(kTokenKey);
    // Without a token from the service the placeholder marks "no usable token"; it never
    // replaces a real token stored earlier.
    if (token == kTokenPlaceholder && stored) return;
    // An empty optional differs from any string, so the first run writes even the placeholder,
    // while an unchanged token causes no write.
    if (stored != token) credentials.Set(kTokenKey, token);
}

void MyMonetizationManager::OnDestroy() {
    // Each manager holds its own subscription, so this comes before the instance check; the ad
    // objects below are shared, and only the registered manager may release them.
    updates_.Reset();
    platform::Analytics::Main().Flush();
    if (instance_ != this) return;
    interstitialAds_.reset();
    rewardVideoAds_.reset();
    instance_ = nullptr;
}

}  // namespace MyMonetization
