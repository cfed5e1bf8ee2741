#include "platform/ads/AdOverlay.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Scene.hpp"
#include "platform/widgets/Button.hpp"
#include "platform/widgets/Canvas.hpp"
#include "platform/widgets/Image.hpp"
#include "platform/widgets/RectTransform.hpp"

namespace platform {
namespace {

// Above every screen of the game.
constexpr int kSortingOrder = 1000;

Handle<AdOverlay>& ShowingOverlay() {
    static Handle<AdOverlay> showing;
    return showing;
}

GameObject* Widget(Scene& scene, const char* name, GameObject* parent, glm::vec2 anchor,
                   glm::vec2 offset, glm::vec2 size) {
    GameObject* object = scene.CreateObject(name, parent);
    auto* rect = object->AddComponent<RectTransform>();
    rect->anchor = anchor;
    rect->offset = offset;
    rect->size = size;
    return object;
}

Text* Label(GameObject* object, const std::string& text, float size, Color color) {
    auto* label = object->AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->bold = true;
    return label;
}

}  // namespace

AdOverlay* AdOverlay::Open(const std::string& network, const std::string& placement,
                           AdFormat format, const AdFormatSettings& settings,
                           Callbacks callbacks) {
    Scene& scene = Scene::Current();
    GameObject* root = scene.CreateObject("Ad Overlay");
    root->SetActive(false);
    root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
    root->AddComponent<Image>()->color = {0.02f, 0.02f, 0.05f, 0.96f};
    auto* overlay = root->AddComponent<AdOverlay>();
    overlay->format_ = format;
    overlay->settings_ = settings;
    overlay->callbacks_ = std::move(callbacks);
    overlay->openedAt_ = scene.clock().unscaledTime();

    Label(Widget(scene, "Network", root, {0.5f, 1}, {0, -150}, {500, 50}), network, 34,
          {1, 1, 1, 1});
    Label(Widget(scene, "Placement", root, {0.5f, 1}, {0, -198}, {500, 36}),
          std::string(format == AdFormat::Interstitial ? "interstitial" : "rewarded video") +
              " \u00b7 " + placement,
          22, {0.7f, 0.72f, 0.8f, 1});
    GameObject* creative = Widget(scene, "Creative", root, {0.5f, 0.5f}, {0, 0}, {440, 440});
    creative->AddComponent<Image>()->color = {0.16f, 0.45f, 0.95f, 1};
    Label(creative, "YOUR AD HERE", 40, {1, 1, 1, 1});
    creative->AddComponent<Button>()->onClick = [overlay] { overlay->Click(); };
    overlay->countdown_ =
        Label(Widget(scene, "Countdown", root, {0.5f, 0}, {0, 150}, {500, 44}), "", 30,
              {1, 0.85f, 0.3f, 1});
    GameObject* close = Widget(scene, "Close", root, {1, 1}, {-86, -52}, {140, 56});
    close->AddComponent<Image>()->color = {1, 1, 1, 0.18f};
    Label(close, "CLOSE", 26, {1, 1, 1, 1});
    close->AddComponent<Button>()->onClick = [overlay] { overlay->Close(); };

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
    switch (settings_.viewer) {
        case AdViewer::Watch:
            if (elapsed >= settings_.duration) End(AdEnding::Finished);
            break;
        case AdViewer::Skip:
            if (impressed_) End(AdEnding::Skipped);
            break;
        case AdViewer::Close:
        case AdViewer::Wait:
            break;
    }
    if (!ended_) Refresh();
}

void AdOverlay::Refresh() {
    if (!countdown_) return;
    const double elapsed = Scene::Current().clock().unscaledTime() - openedAt_;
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
    ended_ = true;
    if (ShowingOverlay() == this) ShowingOverlay() = nullptr;
    Destroy(&gameObject());
    if (callbacks_.ended) callbacks_.ended(ending);
}

void AdOverlay::OnDestroy() {
    if (!ended_ && callbacks_.destroyed) callbacks_.destroyed();
}

}  // namespace platform
