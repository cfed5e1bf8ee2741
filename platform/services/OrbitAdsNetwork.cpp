/*
 * Holds a non-owning pointer to the installed ad network; whoever calls SetMain must keep the
 * object alive while it is installed.
 */
#include "platform/services/OrbitAdsNetwork.hpp"

#include <stdexcept>

namespace platform {
namespace {
OrbitAdsNetwork* main_network = nullptr;
}

OrbitAdsNetwork& OrbitAdsNetwork::Main() {
    if (!main_network) throw std::logic_error("no OrbitMonetization network is installed");
    return *main_network;
}

void OrbitAdsNetwork::SetMain(OrbitAdsNetwork* network) {
    main_network = network;
}

}  // namespace platform
