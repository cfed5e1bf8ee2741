/*
 * Builds the object trees of two promotion views, one that covers the screen and a small card.
 * Each builder makes a root under the given templates object and paints its background, then
 * Furnish adds the shared parts: video, title, play button and close button. Furnish also puts an
 * AdsActionController on the root and points it at those parts, so code that holds the root can
 * reach them through that component. The views differ in their measurements and in what their
 * roots carry.
 */
#include "app/ringfall/PromoViews.hpp"

#include <string>

#include "app/ringfall/GameArt.hpp"
#include "crosspromo/AdsActionController.hpp"
#include "crosspromo/VideoSurface.hpp"
#include "platform/video/VideoPlayer.hpp"
#include "platform/widgets/Button.hpp"
#include "platform/widgets/Canvas.hpp"
#include "platform/widgets/Image.hpp"
#include "platform/widgets/Modal.hpp"
#include "platform/widgets/RectTransform.hpp"
#include "platform/widgets/Text.hpp"

using MyMonetization::WaveAds::Core::AdsActionController;
using MyMonetization::WaveAds::Core::VideoSurface;
using platform::Color;
using platform::GameObject;
using platform::Image;

namespace {

const Color kInk{0.17f, 0.18f, 0.26f, 1};
const Color kGo{0.13f, 0.78f, 0.52f, 1};
const Color kVideoBack{0, 0, 0, 1};
// Above the game's screens and the windows.
constexpr int kFullscreenSortingOrder = 50;

// Where a part sits under its parent; Piece copies the three values into the part's RectTransform
// unchanged.
struct Place {
    glm::vec2 anchor;
    glm::vec2 offset;
    glm::vec2 size;
};

GameObject* Piece(platform::Scene& scene, const char* name, GameObject* parent, Place place) {
    GameObject* object = scene.CreateObject(name, parent);
    auto* rect = object->AddComponent<platform::RectTransform>();
    rect->anchor = place.anchor;
    rect->offset = place.offset;
    rect->size = place.size;
    return object;
}

// Without a sprite the image is given just its colour, as the video's backing and the full-screen
// background are.
Image* Paint(GameObject* object, Color color, std::shared_ptr<const platform::Sprite> sprite = {},
             Image::Type type = Image::Type::Simple) {
    auto* image = object->AddComponent<Image>();
    image->color = color;
    image->sprite = std::move(sprite);
    image->type = type;
    return image;
}

platform::Text* Label(GameObject* object, std::string text, float size, Color color) {
    auto* label = object->AddComponent<platform::Text>();
    label->text = std::move(text);
    label->fontSize = size;
    label->color = color;
    label->bold = true;
    return label;
}

// The parts every view has; `video` is the room the video may fill.
AdsActionController* Furnish(platform::Scene& scene, GameObject* root, Place video, Place title,
                             float titleSize, Color titleColor, Place play, float playSize,
                             Place close) {
    GameObject* screen = Piece(scene, "Video", root, video);
    Paint(screen, kVideoBack);
    auto* player = screen->AddComponent<platform::VideoPlayer>();
    auto* surface = screen->AddComponent<VideoSurface>();
    // The surface and the controller must be given the same player, or the controller would drive
    // a video that this surface does not show.
    surface->player = player;
    // Taken from the same Place as the object's own size, so resizing the video means changing one
    // argument.
    surface->frame = video.size;

    auto* controller = root->AddComponent<AdsActionController>();
    controller->adsVideoPlayer = player;
    // The title comes from the catalogue: one line, as long as it is.
    controller->gameTitleText = Label(Piece(scene, "Title", root, title), "", titleSize, titleColor);
    controller->gameTitleText->maxLines = 1;
    // Lets the size go down to 60 percent: from 40 to 24 in the full-screen view, from 24 to 14.4
    // in the small one.
    controller->gameTitleText->minFontSize = titleSize * 0.6f;

    GameObject* playButton = Piece(scene, "Play", root, play);
    // The box is asked for with half the button's height, 44 for the 88 high button and 28 for the
    // 56 high one, so it follows when the height changes.
    Paint(playButton, kGo, GameArt::RoundedBox(play.size.y / 2), Image::Type::Sliced);
    Label(playButton, "PLAY", playSize, Color::White());
    controller->playButton = playButton->AddComponent<platform::Button>();

    GameObject* closeButton = Piece(scene, "Close", root, close);
    // The disc is sized from the width alone, so the Place for the close button has to be square,
    // as both callers make it.
    Paint(closeButton, {0.1f, 0.1f, 0.14f, 0.7f}, GameArt::Disc(close.size.x));
    Label(closeButton, "\u2715", close.size.x * 0.5f, Color::White());
    controller->closeButton = closeButton->AddComponent<platform::Button>();
    return controller;
}

}  // namespace

// The root gets its own Canvas, whose sorting order puts the view above the rest, and a Modal for
// the input. The small view has neither.
GameObject* BuildFullscreenPromotion(platform::Scene& scene, GameObject* templates) {
    GameObject* root = scene.CreateObject("Fullscreen Promotion", templates);
    root->AddComponent<platform::Canvas>()->sortingOrder = kFullscreenSortingOrder;
    root->AddComponent<platform::RectTransform>()->fillParent = true;
    // Covers the game and takes every press that misses the view's buttons, and the keys.
    Paint(root, {0.04f, 0.04f, 0.09f, 1});
    root->AddComponent<platform::Modal>();
    Furnish(scene, root, {{0.5f, 0.56f}, {0, 0}, {450, 700}}, {{0.5f, 0.165f}, {0, 0}, {500, 60}},
            40, Color::White(), {{0.5f, 0.07f}, {0, 0}, {330, 88}}, 36,
            {{1, 1}, {-50, -50}, {64, 64}});
    return root;
}

// With no Canvas or Modal of its own, the card relies on the place it is put in for drawing order,
// and it does not hold back presses outside it.
GameObject* BuildSmallPromotion(platform::Scene& scene, GameObject* templates) {
    GameObject* root = scene.CreateObject("Small Promotion", templates);
    root->AddComponent<platform::RectTransform>()->fillParent = true;
    Paint(root, Color::White(), GameArt::RoundedBox(24), Image::Type::Sliced);
    // Title and play button share the horizontal offset 210 and sit at 36 and -36. Both are 56
    // high and 72 apart, which leaves a gap of 16 between them; a taller title or button eats into
    // it.
    Furnish(scene, root, {{0, 0.5f}, {60, 0}, {90, 160}}, {{0, 0.5f}, {210, 36}, {190, 56}}, 24,
            kInk, {{0, 0.5f}, {210, -36}, {170, 56}}, 26, {{1, 1}, {-20, -20}, {36, 36}});
    return root;
}
