/*
 * Locks the weak network state every frame and delivers nothing once it has expired.
 */
#include "platform/services/ReachNotifier.hpp"

namespace platform {

void ReachNotifier::Update() {
    if (auto network = network_.lock()) DeliverReachNotifications(*network, gameObject());
}

}  // namespace platform
