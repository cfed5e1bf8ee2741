#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

// The engine maker's ad network: placements by name, each ready or not whenever asked,
// whose content is fetched and shown. The finish callback of a show may come on a thread
// of the network's own.
class OrbitAdsNetwork {
  public:
    enum class ShowResult { Failed, Skipped, Finished };

    // What a placement holds; only show-ad content can be shown.
    class PlacementContent {
      public:
        virtual ~PlacementContent() = default;
    };
    class ShowAdPlacementContent : public PlacementContent {
      public:
        virtual void Show(std::function<void(ShowResult)> finished) = 0;
    };

    virtual ~OrbitAdsNetwork() = default;

    // The network the game uses; throws std::logic_error when the program installed none.
    static OrbitAdsNetwork& Main();
    static void SetMain(OrbitAdsNetwork* network);

    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsReady(const std::string& placementId) = 0;
    // Null for a placement the network does not know.
    virtual std::shared_ptr<PlacementContent> GetPlacementContent(
        const std::string& placementId) = 0;
};

}  // namespace platform
