#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/services/AdNetworkSettings.hpp"
#include "platform/widgets/Text.hpp"

namespace platform {

// How a shown ad ended: closed before its impression, skipped after it, or watched to
// the end.
enum class AdEnding { Closed, Skipped, Finished };

// The full-screen ad of a simulated network, over everything else: the network's and the
// placement's names, a countdown and a close button. It runs on unscaled time; the
// simulated viewer acts as its settings say, and the close button ends it at any time.
class AdOverlay : public Component {
  public:
    struct Callbacks {
        std::function<void()> impression;
        std::function<void()> clicked;
        std::function<void(AdEnding)> ended;
        // The overlay went away without ending (its scene was torn down).
        std::function<void()> destroyed;
    };

    // Seconds after which the ad counts as seen.
    static double ImpressionTime(double duration) { return duration < 2 ? duration / 2 : 1.0; }

    static AdOverlay* Open(const std::string& network, const std::string& placement,
                           AdFormat format, const AdFormatSettings& settings, Callbacks callbacks);
    // The overlay that is showing, if any.
    static AdOverlay* Showing();

    // The close button.
    void Close();
    // A tap on the ad itself.
    void Click();

    void Update() override;
    void OnDestroy() override;

  private:
    void End(AdEnding ending);
    void Refresh();

    AdFormat format_ = AdFormat::Interstitial;
    AdFormatSettings settings_;
    Callbacks callbacks_;
    double openedAt_ = 0;
    bool impressed_ = false;
    bool ended_ = false;
    Handle<Text> countdown_;
};

}  // namespace platform
