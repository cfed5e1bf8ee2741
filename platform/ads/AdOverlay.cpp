/*
 * Builds a full-screen ad out of widgets and drives it by the unscaled time elapsed since it
 * opened. Open assembles the widget tree, stores the callbacks and puts the overlay in a static
 * handle that Showing reads. From then on Update reports the impression, lets the simulated viewer
 * act and refreshes the countdown. The viewer and the close button both lead to End, which takes
 * effect once: its ended_ flag silences later clicks, updates and the destroyed callback.
 */
#include "platform/ads/AdOverlay.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Scene.hpp"
#include "platform/ads/ScreenWidgets.hpp"
#include "platform/widgets/Button.hpp"
#include "platform/widgets/Canvas.hpp"
#include "platform/widgets/Image.hpp"
#include "platform/widgets/Modal.hpp"

namespace platform {
namespace {

// Above every screen of the game.
constexpr int kSortingOrder = 1000;

Handle<AdOverlay>& ShowingOverlay() {
    static Handle<AdOverlay> showing;
    return showing;
}

}  // namespace

AdOverlay* AdOverlay::Open(const std::string& network, const std::string& placement,
                           AdFormat format, const AdFormatSettings& settings, Callbacks callbacks) {
    Scene& scene = Scene::Current();
    GameObject* root = scene.CreateObject("Ad Overlay");
    // Kept inactive until the widgets, click handlers and first countdown text are in place.
    root->SetActive(false);
    root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
    root->AddComponent<Image>()->color = {0.02f, 0.02f, 0.05f, 0.96f};
    root->AddComponent<Modal>();
    auto* overlay = root->AddComponent<AdOverlay>();
    overlay->format_ = format;
    overlay->settings_ = settings;
    overlay->callbacks_ = std::move(callbacks);
    overlay->openedAt_ = scene.clock().unscaledTime();

    ScreenLabel(ScreenWidget(scene, "Network", root, {0.5f, 1}, {0, -150}, {500, 50}), network, 34,
                {1, 1, 1, 1});
    ScreenLabel(ScreenWidget(scene, "Placement", root, {0.5f, 1}, {0, -198}, {500, 36}),
                std::string(format == AdFormat::Interstitial ? "interstitial" : "rewarded video") +
                    " \u00b7 " + placement,
                22, {0.7f, 0.72f, 0.8f, 1});
    GameObject* creative = ScreenWidget(scene, "Creative", root, {0.5f, 0.5f}, {0, 0}, {440, 440});
    creative->AddComponent<Image>()->color = {0.16f, 0.45f, 0.95f, 1};
    ScreenLabel(creative, "YOUR AD HERE", 40, {1, 1, 1, 1});
    creative->AddComponent<Button>()->onClick = [overlay] { overlay->Click(); };
    overlay->countdown_ =
        ScreenLabel(ScreenWidget(scene, "Countdown", root, {0.5f, 0}, {0, 150}, {500, 44}), "", 30,
                    {1, 0.85f, 0.3f, 1});
    GameObject* close = ScreenWidget(scene, "Close", root, {1, 1}, {-86, -52}, {140, 56});
    close->AddComponent<Image>()->color = {1, 1, 1, 0.18f};
    ScreenLabel(close, "CLOSE", 26, {1, 1, 1, 1});
    close->AddComponent<Button>()->onClick = [overlay] { overlay->Close(); };

    // Fills the countdown, created with an empty text, before the overlay is first shown.
    overlay->Refresh();
    scene.MarkSurvivor(root);
    root->SetActive(true);
    ShowingOverlay() = overlay;
    return overlay;
}

AdOverlay* AdOverlay::Showing() {
    return ShowingOverlay().get();
}

void AdOverlay::Close() {
    const double elapsed = Scene::Current().clock().unscaledTime() - openedAt_;
    // The duration is tested first because an ad that ran to its end has normally had its
    // impression too. With a duration of 5, closing at 0.5 s gives Closed, at 3 s Skipped, at 5 s
    // Finished.
    if (elapsed >= settings_.duration) {
        End(AdEnding::Finished);
    } else if (impressed_) {
        End(AdEnding::Skipped);
    } else {
        End(AdEnding::Closed);
    }
}

void AdOverlay::Click() {
    if (!ended_ && callbacks_.clicked) callbacks_.clicked();
}

void AdOverlay::Update() {
    if (ended_) return;
    // Ends before the impression check below, so this viewer never triggers the impression
    // callback.
    if (settings_.viewer == AdViewer::Close) {
        End(AdEnding::Closed);
        return;
    }
    const double elapsed = Scene::Current().clock().unscaledTime() - openedAt_;
    const double impression = ImpressionTime(settings_.duration);
    if (!impressed_ && elapsed >= impression) {
        impressed_ = true;
        if (callbacks_.impression) callbacks_.impression();
    }
    // Skip ends the ad in the same update that reports the impression, after that callback. Under
    // Wait and Cycle the overlay stays until Close is called.
    switch (settings_.viewer) {
        case AdViewer::Watch:
            if (elapsed >= settings_.duration) End(AdEnding::Finished);
            break;
        case AdViewer::Skip:
            if (impressed_) End(AdEnding::Skipped);
            break;
        case AdViewer::Close:
        case AdViewer::Wait:
        case AdViewer::Cycle:
            break;
    }
    if (!ended_) Refresh();
}

void AdOverlay::Refresh() {
    if (!countdown_) return;
    const double elapsed = Scene::Current().clock().unscaledTime() - openedAt_;
    // Rounded up, so 1.8 s left shows 2, and 0 appears only once the duration has fully elapsed,
    // the same moment from which Close reports Finished.
    const int left = static_cast<int>(std::ceil(std::max(0.0, settings_.duration - elapsed)));
    if (left == 0) {
        countdown_->text = "you may close the ad";
    } else {
        countdown_->text = (format_ == AdFormat::RewardedVideo ? "reward in " : "ad ends in ") +
                           std::to_string(left);
    }
}

void AdOverlay::End(AdEnding ending) {
    if (ended_) return;
    // Set before Destroy so that OnDestroy does not report destroyed on top of ended.
    ended_ = true;
    if (ShowingOverlay() == this) ShowingOverlay() = nullptr;
    Destroy(&gameObject());
    // Runs last, with the slot already cleared, so a callback that opens another overlay keeps its
    // entry. callbacks_ is read after Destroy, which therefore must not free this component at
    // once.
    if (callbacks_.ended) callbacks_.ended(ending);
}

void AdOverlay::OnDestroy() {
    if (!ended_ && callbacks_.destroyed) callbacks_.destroyed();
}

}  // namespace platform
