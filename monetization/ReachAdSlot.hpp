#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/GameObject.hpp"
#include "platform/core/Handle.hpp"
#include "platform/services/ReachAdsNetwork.hpp"

namespace MyMonetization::Core {

// The one current ad object of the second network for a placement. Each load replaces it,
// and the object replaced is released, so that repeated queries while nothing loads do not
// pile up ad objects.
class ReachAdSlot {
  public:
    ReachAdSlot(platform::GameObject& registedSceneObject, platform::AdFormat format,
                std::string placement);
    ~ReachAdSlot() { Dispose(); }
    ReachAdSlot(const ReachAdSlot&) = delete;
    ReachAdSlot& operator=(const ReachAdSlot&) = delete;

    // Releases the current object and loads a new one with these notifications.
    void Load(std::function<void()> onImpression, std::function<void()> onClosed);
    bool IsLoaded() const { return _isLoaded; }
    // Shows the loaded ad; false when none is loaded.
    bool ShowLoaded();
    void Dispose();

  private:
    platform::AdFormat format;
    std::string placement;
    std::shared_ptr<platform::ReachAd> ad;
    platform::Handle<platform::GameObject> registedSceneObject;
    bool _isLoaded = false;
};

}  // namespace MyMonetization::Core
