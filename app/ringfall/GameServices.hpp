#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/services/AdNetworkSettings.hpp"
#include "platform/services/CredentialStore.hpp"
#include "platform/services/DesktopPluginBridge.hpp"
#include "platform/services/FileAnalytics.hpp"
#include "platform/services/FileRemoteSettings.hpp"
#include "platform/ads/SimulatedOrbitNetwork.hpp"
#include "platform/ads/SimulatedReachNetwork.hpp"

// The services one run of the game stands on, installed for the game's code while they
// live: the credential store, remote settings, analytics, the two ad networks and the
// plugin bridge with the rate popup's class. Made before the scene and gone after it.
class GameServices {
  public:
    struct Settings {
        std::filesystem::path dataFolder;
        // Empty: remote-settings.json in the data folder.
        std::filesystem::path remoteSettingsFile;
        // Empty: credentials in the data folder.
        std::filesystem::path credentialsFile;
        platform::AdNetworksSettings adNetworks;
        std::uint64_t seed = 0;
        // The credentials live in the desktop's Secret Service when one runs; else, and in
        // headless runs and tests, in the owner-only file of the data folder.
        bool desktopCredentials = false;
    };

    explicit GameServices(const Settings& settings);
    ~GameServices();
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    // Main thread, before each frame: a changed remote settings file, the plugins' tasks.
    void BeforeFrame();

    // Sees the texts of every rate popup that opens.
    void SetRatePromptObserver(std::function<void(const std::vector<std::string>&)> observer) {
        ratePromptObserver_ = std::move(observer);
    }
    platform::Analytics& analytics() { return analytics_; }
    platform::SimulatedReachNetwork& reach() { return reach_; }

  private:
    platform::CredentialStore credentials_;
    platform::FileRemoteSettings remoteSettings_;
    platform::FileAnalytics analytics_;
    platform::SimulatedOrbitNetwork orbit_;
    platform::SimulatedReachNetwork reach_;
    platform::DesktopPluginBridge bridge_;
    std::function<void(const std::vector<std::string>&)> ratePromptObserver_;
};
