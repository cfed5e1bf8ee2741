/*
 * Creates the services of one run, publishes them through the platform's main-instance pointers
 * and withdraws them at the end. The constructor picks the storage files from the settings and
 * connects the rate popup to the plugin bridge; BeforeFrame then drives the services that need
 * regular work.
 */
#include "app/ringfall/GameServices.hpp"

#include "monetization/PlacementIds.hpp"
#include "platform/ads/RatePopup.hpp"

using MyMonetization::Core::PlacementIds;

namespace {

std::filesystem::path RemoteSettingsFile(const GameServices::Settings& settings) {
    return settings.remoteSettingsFile.empty() ? settings.dataFolder / "remote-settings.json"
                                               : settings.remoteSettingsFile;
}

}  // namespace

// A named credentials file wins even when desktop credentials are asked for; the data folder's own
// store is the last choice.
GameServices::GameServices(const Settings& settings)
    : credentials_(!settings.credentialsFile.empty()
                       ? platform::CredentialStore(settings.credentialsFile)
                   : settings.desktopCredentials
                       ? platform::CredentialStore::ForDesktop(settings.dataFolder / "credentials")
                       : platform::CredentialStore(settings.dataFolder / "credentials")),
      remoteSettings_(RemoteSettingsFile(settings)),
      analytics_(settings.dataFolder / "analytics.jsonl"),
      orbit_(settings.adNetworks.orbit, settings.seed,
             {{PlacementIds::interstitalID_Orbit, platform::AdFormat::Interstitial},
              {PlacementIds::rewardvideoID_Orbit, platform::AdFormat::RewardedVideo}}),
      reach_(settings.adNetworks.reach, settings.seed) {
    // The observer is checked at each call, since it is set after construction and may be cleared
    // again.
    bridge_.RegisterClass("com.rate.rateapp2.PopupManager",
                          {{"ShowRatePopup", [this](const std::vector<std::string>& args) {
                                platform::RatePopup::Open(args);
                                if (ratePromptObserver_) ratePromptObserver_(args);
                            }}});
    platform::CredentialStore::SetMain(&credentials_);
    platform::RemoteSettings::SetMain(&remoteSettings_);
    platform::Analytics::SetMain(&analytics_);
    platform::OrbitAdsNetwork::SetMain(&orbit_);
    platform::ReachAdsNetwork::SetMain(&reach_);
    platform::PluginBridge::SetMain(&bridge_);
}

// The pointers are cleared in reverse order, before the members they point to are destroyed.
GameServices::~GameServices() {
    platform::PluginBridge::SetMain(nullptr);
    platform::ReachAdsNetwork::SetMain(nullptr);
    platform::OrbitAdsNetwork::SetMain(nullptr);
    platform::Analytics::SetMain(nullptr);
    platform::RemoteSettings::SetMain(nullptr);
    platform::CredentialStore::SetMain(nullptr);
}

// Settings are polled first, so the plugin tasks of this frame run after a change has been picked
// up.
void GameServices::BeforeFrame() {
    remoteSettings_.Poll();
    bridge_.RunUiTasks();
}
