#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

namespace platform {

enum class AdFormat { Interstitial, RewardedVideo };

// What the simulated viewer does with a shown ad: watch it to the end, close it at once
// (before the impression), skip it once it may (after the impression), wait for the close
// button, or watch, close and skip in turn from one show to the next.
enum class AdViewer { Watch, Close, Skip, Wait, Cycle };

// How a simulated network serves one ad format.
struct AdFormatSettings {
    double loadDelay = 0.5;    // seconds from a load request to its answer
    double fillRate = 1.0;     // chance that a load gets an ad
    double failureRate = 0.0;  // chance that showing a loaded ad fails
    double duration = 3.0;     // seconds the ad runs
    AdViewer viewer = AdViewer::Watch;
    bool showable = true;  // the engine maker's content can be shown
};

struct AdNetworkSettings {
    AdFormatSettings interstitial;
    AdFormatSettings rewarded{0.5, 1.0, 0.0, 5.0, AdViewer::Watch, true};

    const AdFormatSettings& For(AdFormat format) const {
        return format == AdFormat::Interstitial ? interstitial : rewarded;
    }
};

// The settings file of the two simulated networks (--ad-networks):
//   {"OrbitMonetization": {"interstitial": {...}, "rewarded": {...}}, "Reach": {...}}
// with per format "loadDelay", "fillRate", "failureRate", "duration" (seconds, rates 0..1),
// "viewer" ("watch", "close", "skip", "wait", "cycle") and "showable". Anything left out keeps its
// default.
struct AdNetworksSettings {
    AdNetworkSettings orbit;
    AdNetworkSettings reach;

    // Throws std::runtime_error naming the file and the bad entry.
    static AdNetworksSettings Read(const std::filesystem::path& file);
};

const char* AdFormatName(AdFormat format);

// The viewer of each show: the configured one, or for a cycling viewer the next in turn.
class AdViewerTurns {
  public:
    AdViewer Next(AdViewer configured) {
        static constexpr AdViewer kTurns[] = {AdViewer::Watch, AdViewer::Close, AdViewer::Skip};
        return configured == AdViewer::Cycle ? kTurns[turn_++ % 3] : configured;
    }

  private:
    unsigned turn_ = 0;
};

// A network's own random source, so that its draws replay from the game's seed without
// taking numbers from the game's generator.
class AdDraws {
  public:
    explicit AdDraws(std::uint64_t seed) : engine_(seed) {}
    // True with the given chance.
    bool Chance(double probability) {
        return static_cast<double>(engine_() >> 11) * 0x1.0p-53 < probability;
    }

  private:
    std::mt19937_64 engine_;
};

}  // namespace platform
