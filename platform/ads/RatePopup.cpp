/*
 * Validates the ten texts, builds a modal card from them and remembers the popup in a static
 * handle, so that at most one is tracked as showing. Opening a new popup destroys the tracked one
 * first. Both buttons end in Close, which clears the handle and destroys the whole widget tree.
 * The helpers turn the raw texts into wrapped lines and colours.
 */
#include "platform/ads/RatePopup.hpp"

#include "platform/core/Scene.hpp"
#include "platform/services/PluginBridge.hpp"
#include "platform/ads/ScreenWidgets.hpp"
#include "platform/widgets/Button.hpp"
#include "platform/widgets/Canvas.hpp"
#include "platform/widgets/Image.hpp"
#include "platform/widgets/Modal.hpp"
#include "platform/widgets/Text.hpp"

namespace platform {
namespace {

// Over the game's windows, under a full-screen ad.
constexpr int kSortingOrder = 900;

// Positions in the vector given to Open, so their order must match the order of the plugin's
// arguments. Unscoped, so they serve directly as indices.
enum Texts {
    kTitle,
    kTitleColor,
    kMessage,
    kMessageColor,
    kPositive,
    kPositiveColor,
    kNegative,
    kNegativeColor,
    kStarColor,
    kBackgroundColor
};

Handle<RatePopup>& ShowingPopup() {
    static Handle<RatePopup> showing;
    return showing;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The message broken into lines that fit the card.
std::string Wrap(const std::string& text, size_t width) {
    // Greedy wrapping: flush moves the finished word onto the line, starting a new line first if
    // it would not fit. At width 34, a line of 30 takes a word of 3 (30 + 1 + 3 = 34), while a
    // word of 4 goes to the next line. A word longer than the width stays whole. Spaces and line
    // breaks both only separate words, so runs of them collapse and breaks in the text are not
    // kept. Width counts bytes, not visible characters.
    std::string out, line, word;
    auto flush = [&] {
        if (word.empty()) return;
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        word.clear();
    };
    for (char c : text) {
        if (c == ' ' || c == '\n') {
            flush();
        } else {
            word += c;
        }
    }
    // The last word has no separator after it to flush it.
    flush();
    return out + line;
}

}  // namespace

std::optional<Color> ParseHexColor(const std::string& text) {
    // The exact length makes every index below valid: the last pass reads characters 5 and 6.
    // "#FF8000" gives 1, 128/255 (about 0.5) and 0.
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    float channels[3];
    for (int i = 0; i < 3; ++i) {
        const int high = HexDigit(text[1 + 2 * i]), low = HexDigit(text[2 + 2 * i]);
        if (high < 0 || low < 0) return std::nullopt;
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], 1};
}

RatePopup* RatePopup::Open(const std::vector<std::string>& texts) {
    // Checked before anything else, so a bad call leaves a showing popup alone and the indexing
    // below stays in range.
    if (texts.size() != kTexts) {
        throw PluginError("ShowRatePopup takes ten texts, not " + std::to_string(texts.size()));
    }
    if (RatePopup* showing = Showing()) Destroy(&showing->gameObject());
    auto color = [&](int index, Color fallback) {
        // The fallback replaces any text that does not parse, not just an empty one.
        return ParseHexColor(texts[index]).value_or(fallback);
    };
    Scene& scene = Scene::Current();
    GameObject* root = scene.CreateObject("Rate Popup");
    root->SetActive(false);
    root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
    root->AddComponent<Image>()->color = {0, 0, 0, 0.5f};
    root->AddComponent<Modal>();
    auto* popup = root->AddComponent<RatePopup>();
    // Keeps the texts as given; wrapping and colour fallbacks affect only the widgets.
    popup->texts_ = texts;

    GameObject* card = ScreenWidget(scene, "Card", root, {0.5f, 0.5f}, {0, 0}, {460, 520});
    card->AddComponent<Image>()->color = color(kBackgroundColor, Color::White());
    ScreenLabel(ScreenWidget(scene, "Title", card, {0.5f, 1}, {0, -56}, {420, 56}), texts[kTitle],
                40, color(kTitleColor, {0, 0, 0, 1}), true);
    ScreenLabel(ScreenWidget(scene, "Stars", card, {0.5f, 1}, {0, -126}, {420, 60}),
                "\u2605 \u2605 \u2605 \u2605 \u2605", 44, color(kStarColor, {0, 0, 0, 1}), false);
    // The 34-character wrap goes with text size 21 and the 420-unit width; change them together.
    ScreenLabel(ScreenWidget(scene, "Message", card, {0.5f, 0.5f}, {0, 10}, {420, 180}),
                Wrap(texts[kMessage], 34), 21, color(kMessageColor, {0, 0, 0, 1}), false);
    GameObject* rate = ScreenWidget(scene, "RateNow", card, {0.5f, 0}, {0, 130}, {360, 72});
    rate->AddComponent<Image>()->color = {0.93f, 0.93f, 0.95f, 1};
    ScreenLabel(rate, texts[kPositive], 30, color(kPositiveColor, {0, 0, 0, 1}), true);
    // The handlers capture a raw pointer, which relies on the buttons sitting under the same root
    // as the popup.
    rate->AddComponent<Button>()->onClick = [popup] { popup->RateNow(); };
    GameObject* later = ScreenWidget(scene, "Later", card, {0.5f, 0}, {0, 50}, {360, 60});
    ScreenLabel(later, texts[kNegative], 26, color(kNegativeColor, {0.4f, 0.4f, 0.4f, 1}), false);
    later->AddComponent<Button>()->onClick = [popup] { popup->Later(); };

    scene.MarkSurvivor(root);
    root->SetActive(true);
    ShowingPopup() = popup;
    return popup;
}

RatePopup* RatePopup::Showing() {
    return ShowingPopup().get();
}

// Where "Rate Now" leads (the store page) is the plugin's own business on a phone; the
// desktop popup only closes.
void RatePopup::RateNow() {
    Close();
}

void RatePopup::Later() {
    Close();
}

void RatePopup::Close() {
    // Compared first, so closing a popup that has been replaced does not clear the newer one's
    // entry.
    if (ShowingPopup() == this) ShowingPopup() = nullptr;
    Destroy(&gameObject());
}

}  // namespace platform
