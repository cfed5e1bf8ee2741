/*
 * Keeps one process-wide pointer that this code does not own; Main throws until SetMain installs a
 * network, and null uninstalls it.
 */
#include "platform/services/ReachAdsNetwork.hpp"

#include <stdexcept>

namespace platform {
namespace {
ReachAdsNetwork* main_network = nullptr;
}

ReachAdsNetwork& ReachAdsNetwork::Main() {
    if (!main_network) throw std::logic_error("no Reach network is installed");
    return *main_network;
}

void ReachAdsNetwork::SetMain(ReachAdsNetwork* network) {
    main_network = network;
}

}  // namespace platform
