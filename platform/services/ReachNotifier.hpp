#pragma once

#include <memory>

#include "platform/core/Component.hpp"
#include "platform/ads/SimulatedReachNetwork.hpp"

namespace platform {

// Put by a simulated second network on each scene object its ads are registered with:
// hands that object's due notifications to their ads once a frame, on the main thread.
class ReachNotifier : public Component {
  public:
    void SetNetwork(std::weak_ptr<SimulatedReachNetwork::State> network) {
        network_ = std::move(network);
    }
    bool Serves(const SimulatedReachNetwork::State* network) const {
        return network_.lock().get() == network;
    }
    void Update() override;

  private:
    std::weak_ptr<SimulatedReachNetwork::State> network_;
};

void DeliverReachNotifications(SimulatedReachNetwork::State& state, const GameObject& object);

}  // namespace platform
