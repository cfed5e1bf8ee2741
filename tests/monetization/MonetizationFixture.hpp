/*
 * Gives each monetization test fresh services, registered as the process-wide mains that the code
 * under test looks up. SetUp creates the folder, hooks up the recorders, resets the static
 * settings, builds the services and makes the scene last; TearDown drops the scene first, because
 * a manager still writes to the services as it goes, and then clears the mains. Networks are left
 * to the test, which installs them before it makes a manager.
 */
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "monetization/AdsCoreData.hpp"
#include "monetization/PlacementIds.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"
#include "platform/services/AdActivity.hpp"
#include "platform/services/CredentialStore.hpp"
#include "platform/services/DesktopPluginBridge.hpp"
#include "platform/services/FileAnalytics.hpp"
#include "platform/services/FileRemoteSettings.hpp"
#include "platform/services/Preferences.hpp"
#include "platform/ads/SimulatedOrbitNetwork.hpp"
#include "platform/ads/SimulatedReachNetwork.hpp"

// A seed whose first draw from 0 to 9 is r.
inline std::uint64_t SeedDrawing(int r) {
    // Tries seeds from 1 upwards until one fits. The generator is left one draw past the start of
    // that seed, so a caller must set the returned seed again before the draw it wants to control.
    for (std::uint64_t seed = 1;; ++seed) {
        platform::Random::SetSeed(seed);
        if (platform::Random::Range(0, 10) == r) return seed;
    }
}

// The monetization layer's services, all real: files in a folder of the test's own, the
// two simulated networks, the desktop plugin bridge; the log and the networks' activity
// recorded; a scene stepped in frames of 1/60 s.
class MonetizationFixture : public ::testing::Test {
  protected:
    using Core = MyMonetization::Core::AdsCoreData;

    void SetUp() override {
        // The process id and the test name keep tests that run in parallel processes out of each
        // other's files.
        folder = std::filesystem::temp_directory_path() /
                 ("ringfall-monetization-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run that ended before TearDown may have left under the same name.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        previousSink =
            platform::Log::SetSink([this](platform::LogLevel level, std::string_view line) {
                logged.emplace_back(level, std::string(line));
            });
        // Joined as network, format and action, for example "Reach rewarded load". Count compares
        // whole strings, so a change to this form breaks the expectations in the tests.
        platform::AdActivity::SetObserver([this](const platform::AdActivity& activity) {
            activities.push_back(activity.network + " " + platform::AdFormatName(activity.format) +
                                 " " + activity.what);
        });
        // These are static and outlive a test, so values set by an earlier one would otherwise
        // carry over.
        Core::IsAdsShow = true;
        Core::AdsPriority = 10;
        Core::RatePriority = 10;
        preferences.emplace(folder / "preferences");
        credentials.emplace(folder / "credentials");
        analytics.emplace(folder / "analytics.jsonl");
        analytics->SetObserver([this](const std::string& name) { events.push_back(name); });
        platform::Preferences::SetMain(&*preferences);
        platform::CredentialStore::SetMain(&*credentials);
        platform::Analytics::SetMain(&*analytics);
        platform::PluginBridge::SetMain(&bridge);
        // Comes before the scene, so that components find remote settings in place when they are
        // created.
        SetRemote("{}");
        scene.emplace();
    }
    void TearDown() override {
        // Must come first: destroying the manager flushes the analytics, which needs the services
        // still registered.
        scene.reset();
        platform::RemoteSettings::SetMain(nullptr);
        platform::Analytics::SetMain(nullptr);
        platform::Preferences::SetMain(nullptr);
        platform::CredentialStore::SetMain(nullptr);
        platform::PluginBridge::SetMain(nullptr);
        platform::OrbitAdsNetwork::SetMain(nullptr);
        platform::ReachAdsNetwork::SetMain(nullptr);
        // The observer and the log sink capture this fixture, so both are detached before it is
        // destroyed.
        platform::AdActivity::SetObserver(nullptr);
        platform::Log::SetSink(previousSink);
        std::filesystem::remove_all(folder);
    }

    // Replaces the remote settings file and applies it as the running game would.
    void SetRemote(const std::string& json) {
        const auto file = folder / "remote-settings.json";
        // The temporary stream closes at the end of this statement, so the text is complete before
        // the rename puts it in place of the old file in one step.
        std::ofstream(folder / "remote.new", std::ios::binary) << json;
        std::filesystem::rename(folder / "remote.new", file);
        // The first call, from SetUp, creates the service; later calls poll it, which applies the
        // change before SetRemote returns.
        if (remote) {
            remote->Poll();
        } else {
            remote.emplace(file);
            platform::RemoteSettings::SetMain(&*remote);
        }
    }
    // Installs the two networks: every format of a network served alike.
    void Networks(platform::AdFormatSettings orbit, platform::AdFormatSettings reach) {
        using Ids = MyMonetization::Core::PlacementIds;
        // This network is told which placement id stands for which format; the other one gets no
        // such map.
        orbitNetwork.emplace(platform::AdNetworkSettings{orbit, orbit}, 1,
                             std::map<std::string, platform::AdFormat>{
                                 {Ids::interstitalID_Orbit, platform::AdFormat::Interstitial},
                                 {Ids::rewardvideoID_Orbit, platform::AdFormat::RewardedVideo}});
        reachNetwork.emplace(platform::AdNetworkSettings{reach, reach}, 1);
        platform::OrbitAdsNetwork::SetMain(&*orbitNetwork);
        platform::ReachAdsNetwork::SetMain(&*reachNetwork);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) scene->Frame(1.0f / 60);
    }
    long Count(const std::string& activity) const {
        return std::count(activities.begin(), activities.end(), activity);
    }
    std::vector<std::string> Lines(platform::LogLevel level) const {
        std::vector<std::string> lines;
        for (const auto& [at, line] : logged) {
            if (at == level) lines.push_back(line);
        }
        return lines;
    }

    // Ready at once, never failing, ending by itself quickly.
    static constexpr platform::AdFormatSettings kReady{0, 1, 0, 1, platform::AdViewer::Watch, true};
    // Differs from kReady in the second number alone. Loads are still requested and recorded, so
    // they can be counted without an ad becoming ready.
    static constexpr platform::AdFormatSettings kEmpty{0, 0, 0, 1, platform::AdViewer::Watch, true};

    std::filesystem::path folder;
    platform::Log::Sink previousSink;
    std::vector<std::pair<platform::LogLevel, std::string>> logged;
    std::vector<std::string> activities;
    std::vector<std::string> events;
    // Optional because the services need paths inside the folder, which exists only once SetUp has
    // run.
    std::optional<platform::Preferences> preferences;
    std::optional<platform::CredentialStore> credentials;
    std::optional<platform::FileAnalytics> analytics;
    std::optional<platform::FileRemoteSettings> remote;
    std::optional<platform::SimulatedOrbitNetwork> orbitNetwork;
    std::optional<platform::SimulatedReachNetwork> reachNetwork;
    platform::DesktopPluginBridge bridge;
    // Declared last, so it would also be destroyed before the services if TearDown had not already
    // reset it.
    std::optional<platform::Scene> scene;
};
