/*
 * Feeds presses from the pointer, from sources without a place and from scripts to the game and
 * its buttons. Pointer and hold calls go to the router first, and FollowRouter then passes on to
 * the game any change in whether it is held. Clicks by name take another path: the name is
 * resolved to a button, the tap is tested against the current layout, and the button is clicked
 * only if it is the one hit.
 */
#include "app/ringfall/SessionInput.hpp"

#include "crosspromo/AdsActionController.hpp"
#include "game/GameManager.hpp"
#include "platform/ads/AdOverlay.hpp"
#include "platform/ads/RatePopup.hpp"
#include "platform/core/Log.hpp"
#include "platform/services/Screen.hpp"

using MyMonetization::WaveAds::Core::AdsActionController;
using platform::Json;

SessionInput::SessionInput(platform::Scene& scene, const GameScene& game, Trace& trace)
    : scene_(scene), game_(game), trace_(trace) {}

// Computed anew at each call, so a press is judged by the scene and screen size of that moment.
platform::WidgetLayout SessionInput::Layout() const {
    return platform::WidgetLayout::Compute(scene_,
                                           {platform::Screen::width(), platform::Screen::height()});
}

void SessionInput::FollowRouter() {
    // Only a change gets through, so the game receives presses and releases strictly in turn,
    // beginning with a press. Calling this again with nothing changed is harmless.
    if (router_.GameHeld() == finger_) return;
    finger_ = !finger_;
    trace_.Write(finger_ ? "press" : "release");
    game_.game->onClick(finger_);
}

void SessionInput::ReleaseAll() {
    router_.ReleaseAll();
    FollowRouter();
}

void SessionInput::PointerDown(glm::vec2 point) {
    router_.PointerDown(Layout(), point);
    FollowRouter();
}

void SessionInput::PointerUp(glm::vec2 point) {
    platform::Button* clicked = router_.PointerUp(Layout(), point);
    // The game's finger is settled before the button acts, so a release is traced and delivered
    // ahead of whatever the click sets off.
    FollowRouter();
    if (clicked) ClickButton(clicked);
}

void SessionInput::Hold(platform::InputRouter::Source source, bool down) {
    if (down) {
        router_.HoldDown(source, Layout());
    } else {
        router_.HoldUp(source);
    }
    FollowRouter();
}

// Named buttons show in the trace.
void SessionInput::ClickButton(platform::Button* button) {
    // A button outside the scene's named ones is still clicked below, but leaves no line in the
    // trace.
    for (const auto& [name, handle] : game_.buttons) {
        if (handle.get() == button) {
            trace_.Write("button", Json{{"name", name}});
            break;
        }
    }
    button->Click();
}

platform::Button* SessionInput::NamedButton(const std::string& name) const {
    auto buttonOf = [](platform::GameObject* object) {
        return object ? object->GetComponent<platform::Button>() : nullptr;
    };
    if (name == "ad_close") {
        platform::AdOverlay* ad = platform::AdOverlay::Showing();
        return ad ? buttonOf(ad->gameObject().FindChild("Close")) : nullptr;
    }
    if (name == "rate_now" || name == "rate_later") {
        platform::RatePopup* popup = platform::RatePopup::Showing();
        platform::GameObject* card = popup ? popup->gameObject().FindChild("Card") : nullptr;
        return card ? buttonOf(card->FindChild(name == "rate_now" ? "RateNow" : "Later")) : nullptr;
    }
    if (name == "promo_play" || name == "promo_close") {
        // The full-screen view covers everything, so it is the one meant when it shows.
        AdsActionController* view = nullptr;
        for (platform::GameObject* root : scene_.Roots()) {
            for (AdsActionController* shown :
                 root->GetComponentsInChildren<AdsActionController>()) {
                // The first view found is kept unless a full-screen one turns up: small then full
                // gives the full one, and full then small keeps it.
                if (!view || shown->AdsType == "Full") view = shown;
            }
        }
        if (!view) return nullptr;
        return (name == "promo_play" ? view->playButton : view->closeButton).get();
    }
    auto it = game_.buttons.find(name);
    return it == game_.buttons.end() ? nullptr : it->second.get();
}

// A script's click is a tap where the player would tap, so that what covers the button
// takes it, as it would take the player's.
void SessionInput::Click(const std::string& name) {
    // Written before the lookup, so the trace records what the script asked for even when the
    // click fails. The button is then clicked directly and not through ClickButton, which would
    // write a second line.
    trace_.Write("button", Json{{"name", name}});
    platform::Button* button = NamedButton(name);
    const platform::WidgetLayout layout = Layout();
    const platform::WidgetLayout::Entry* entry =
        button ? layout.Find(&button->gameObject()) : nullptr;
    if (!entry || !button->interactable) {
        platform::Log::Warning("the button " + name + " is not showing");
    } else if (platform::InputRouter::Tap(layout, entry->rect.Centre()) != button) {
        platform::Log::Warning("the button " + name + " is covered");
    } else {
        button->Click();
    }
}
