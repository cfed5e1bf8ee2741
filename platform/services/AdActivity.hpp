#pragma once

#include <functional>
#include <string>

#include "platform/services/AdNetworkSettings.hpp"

namespace platform {

// What the simulated networks do, for observers such as the headless trace: a load
// request ("load"), its answer ("loaded", "no_fill"), a show ("show") and how it ended
// ("finished", "skipped", "closed", "failed"). Reported on the main thread.
struct AdActivity {
    std::string network;  // "OrbitMonetization" or "Reach"
    AdFormat format;
    std::string placement;
    std::string what;

    using Observer = std::function<void(const AdActivity&)>;
    static void SetObserver(Observer observer);
    static void Report(const AdActivity& activity);
};

}  // namespace platform
