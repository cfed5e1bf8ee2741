#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/GameObject.hpp"
#include "platform/services/AdNetworkSettings.hpp"

namespace platform {

// One ad object of the second network, for one placement. It is registered with a scene
// object, through which the network delivers its notifications on the main thread; a
// released object gets no more notifications.
class ReachAd {
  public:
    std::function<void()> onLoaded;
    std::function<void(const std::string& error)> onLoadFailed;
    std::function<void()> onImpression;
    std::function<void()> onClicked;
    std::function<void()> onClosed;
    std::function<void()> onScreenDestroyed;

    virtual ~ReachAd() = default;
    virtual void Register(GameObject& object) = 0;
    virtual void LoadAd() = 0;
    // False when nothing is loaded or the network could not show it.
    virtual bool Show() = 0;
    // Releases the object: its load is abandoned and its notifications stop.
    virtual void Dispose() = 0;
};

// The second network: makes ad objects for placements.
class ReachAdsNetwork {
  public:
    virtual ~ReachAdsNetwork() = default;

    // The network the game uses; throws std::logic_error when the program installed none.
    static ReachAdsNetwork& Main();
    static void SetMain(ReachAdsNetwork* network);

    virtual std::shared_ptr<ReachAd> CreateAd(AdFormat format, const std::string& placementId) = 0;
};

}  // namespace platform
