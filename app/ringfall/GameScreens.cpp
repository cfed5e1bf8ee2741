#include "app/ringfall/GameScreens.hpp"

#include "app/ringfall/BadgeFit.hpp"
#include "app/ringfall/CardFit.hpp"
#include "app/ringfall/GameArt.hpp"
#include "platform/widgets/Canvas.hpp"
#include "platform/widgets/Image.hpp"
#include "platform/widgets/Modal.hpp"
#include "platform/widgets/RectTransform.hpp"
#include "platform/widgets/Text.hpp"
#include "ui/UIManager.hpp"

using platform::Color;
using platform::GameObject;
using platform::Image;
using platform::Text;

namespace {

const Color kInk{0.17f, 0.18f, 0.26f, 1};
const Color kMuted{0.46f, 0.48f, 0.56f, 1};
const Color kAccent{1.0f, 0.30f, 0.43f, 1};
const Color kGo{0.13f, 0.78f, 0.52f, 1};
const Color kGold{1.0f, 0.79f, 0.23f, 1};
const Color kWhite = Color::White();
const Color kShadow{0, 0, 0, 0.28f};
// Above everything else on screen, the ads and popups of the services too.
constexpr int kPauseSortingOrder = 2000;

// Places a rectangle by its centre: `anchor` is a fraction of the parent with y running upwards,
// `offset` moves it from that point. Anchor (0.5, 1) with offset (0, -74) is centred sideways, 74
// units below the parent's top edge.
GameObject* Widget(platform::Scene& scene, const char* name, GameObject* parent, glm::vec2 anchor,
                   glm::vec2 offset, glm::vec2 size) {
    GameObject* object = scene.CreateObject(name, parent);
    auto* rect = object->AddComponent<platform::RectTransform>();
    rect->anchor = anchor;
    rect->offset = offset;
    rect->size = size;
    return object;
}

// The shadow drops by a fourteenth of the font size, so it keeps its proportion: size 28 gives -2,
// size 80 about -5.7. The default shadow colour has zero alpha, which leaves the text without a
// visible shadow.
Text* AddText(GameObject* object, const std::string& text, float size, Color color,
              Color shadow = {0, 0, 0, 0}) {
    auto* widget = object->AddComponent<Text>();
    widget->text = text;
    widget->fontSize = size;
    widget->color = color;
    widget->bold = true;
    widget->shadowColor = shadow;
    widget->shadowOffset = {0, -size / 14};
    return widget;
}

Image* AddImage(GameObject* object, Color color,
                std::shared_ptr<const platform::Sprite> sprite = nullptr,
                Image::Type type = Image::Type::Simple) {
    auto* image = object->AddComponent<Image>();
    image->color = color;
    image->sprite = std::move(sprite);
    image->type = type;
    return image;
}

// HUD pieces are only shown: presses on them belong to the game.
Image* AddHudImage(GameObject* object, Color color,
                   std::shared_ptr<const platform::Sprite> sprite) {
    Image* image = AddImage(object, color, std::move(sprite));
    image->raycastTarget = false;
    return image;
}

// The handlers given here capture a raw panel pointer. That works because each panel sits on an
// ancestor object of its button; keep it so when moving buttons between screens.
platform::Button* AddButton(GameObject* object, std::function<void()> handler) {
    auto* button = object->AddComponent<platform::Button>();
    button->onClick = std::move(handler);
    return button;
}

// A round-ended button with its label.
GameObject* PillButton(platform::Scene& scene, const char* name, GameObject* parent,
                       glm::vec2 anchor, const std::string& label, Color color) {
    // The corner radius 44 is half the height 88, which makes the ends half circles; change the
    // two together. The Button component is left to the caller, who has the panel that the handler
    // needs.
    GameObject* button = Widget(scene, name, parent, anchor, {0, 0}, {330, 88});
    AddImage(button, color, GameArt::RoundedBox(44), Image::Type::Sliced);
    AddText(button, label, 34, kWhite, {0, 0, 0, 0.18f});
    return button;
}

// The continue button: a round-ended button whose label follows a video symbol, since what
// it does is play a video.
GameObject* VideoPillButton(platform::Scene& scene, const char* name, GameObject* parent,
                            glm::vec2 anchor, const std::string& label, Color color) {
    GameObject* button = Widget(scene, name, parent, anchor, {0, 0}, {330, 88});
    AddImage(button, color, GameArt::RoundedBox(44), Image::Type::Sliced);
    AddText(Widget(scene, "Label", button, {0.5f, 0.5f}, {24, 0}, {260, 88}), label, 34, kWhite,
            {0, 0, 0, 0.18f});
    AddImage(Widget(scene, "Video", button, {0.5f, 0.5f}, {-118, 0}, {46, 34}), kWhite,
             GameArt::VideoIcon(46, 34))
        ->raycastTarget = false;
    return button;
}

// A modal window: a dimmed backdrop over the whole screen, a white card with its shadow.
// Returns the card; `window` is the object that shows and hides.
GameObject* ModalWindow(platform::Scene& scene, const char* name, GameObject* canvas,
                        GameObject*& window) {
    window = scene.CreateObject(name, canvas);
    window->AddComponent<platform::RectTransform>()->fillParent = true;
    window->AddComponent<platform::Modal>();
    AddImage(window, {0.05f, 0.04f, 0.12f, 0.45f});
    constexpr float kBlur = 26;
    const glm::vec2 card(440, 470);
    AddImage(Widget(scene, "Shadow", window, {0.5f, 0.5f}, {0, -10}, card + 2 * kBlur),
             {0, 0, 0, 0.35f}, GameArt::BoxShadow(34, kBlur), Image::Type::Sliced);
    GameObject* panel = Widget(scene, "Card", window, {0.5f, 0.5f}, {0, 10}, card);
    AddImage(panel, kWhite, GameArt::RoundedBox(34), Image::Type::Sliced);
    return panel;
}

// Builds the HUD without adding to the button map, since nothing on it is clicked. The panel gets
// pointers to the parts that change during play; the fixed parts, such as the bar's back, are just
// left in the tree.
GameInPanel* BuildHud(platform::Scene& scene, GameObject* canvas) {
    // The HUD and the menu span the screen, whatever its shape, so that their pieces keep to
    // its edges.
    GameObject* hud = Widget(scene, "HUD", canvas, {0.5f, 0.5f}, {0, 0}, {540, 960});
    hud->GetComponent<platform::RectTransform>()->fillParent = true;
    auto* panel = hud->AddComponent<GameInPanel>();
    // Bar, badges and level numbers share this height. The badges sit at the ends of a 400-wide
    // object, so their centres are at -200 and 200, the offsets the numbers use too. The bar
    // reaches 134 to each side and a 64-wide badge begins at 168, which leaves a gap of 34.
    constexpr float kRow = -74;
    // The level colour: the badges at the two ends of the progress bar.
    GameObject* core = Widget(scene, "LevelColour", hud, {0.5f, 1.0f}, {0, kRow}, {400, 64});
    // Round for short numbers; they widen for long ones (BadgeFit).
    GameObject* badgeL = Widget(scene, "CircleL", core, {0, 0.5f}, {0, 0}, {64, 64});
    GameObject* badgeR = Widget(scene, "CircleR", core, {1, 0.5f}, {0, 0}, {64, 64});
    // Radius 32 is half of the badge's 64, so it starts as a circle. Sliced drawing keeps the
    // round ends when BadgeFit widens it.
    AddHudImage(badgeL, kAccent, GameArt::RoundedBox(32))->type = Image::Type::Sliced;
    AddHudImage(badgeR, kWhite, GameArt::RoundedBox(32))->type = Image::Type::Sliced;
    AddHudImage(Widget(scene, "BarBack", hud, {0.5f, 1.0f}, {0, kRow}, {268, 20}), {1, 1, 1, 0.55f},
                GameArt::Pill(268, 20));
    Image* bar = AddHudImage(Widget(scene, "Bar", hud, {0.5f, 1.0f}, {0, kRow}, {268, 20}), kAccent,
                             GameArt::Pill(268, 20));
    // The full-width sprite stays in place and the fill amount decides how much of it shows: 0.5
    // would uncover 134 of the 268 units. It starts empty.
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->fillAmount = 0;
    // Holds the two badges alone. The bar and the numbers are children of the HUD, so switching
    // this object does not reach them.
    panel->m_core = core;
    panel->m_imgBar = bar;
    panel->m_txtNumL = AddText(
        Widget(scene, "LevelLeft", hud, {0.5f, 1.0f}, {-200, kRow}, {64, 64}), "1", 30, kWhite);
    panel->m_txtNumR = AddText(
        Widget(scene, "LevelRight", hud, {0.5f, 1.0f}, {200, kRow}, {64, 64}), "2", 30, kAccent);
    // A number is not a child of its badge, so each fit component is told explicitly which badge
    // belongs to its text. A new number needs its own pair here.
    for (auto [text, badge] :
         {std::pair(panel->m_txtNumL.get(), badgeL), std::pair(panel->m_txtNumR.get(), badgeR)}) {
        auto* fit = text->gameObject().AddComponent<BadgeFit>();
        fit->m_text = text;
        fit->m_badge = badge->GetComponent<platform::RectTransform>();
    }

    // The fire ring below the bar's right end, clear of the ball, which bounces in the middle
    // of the screen whatever its shape: its track, its fill, and a word in its middle.
    GameObject* ring = Widget(scene, "FireRing", hud, {1.0f, 1.0f}, {-70, -168}, {96, 96});
    AddHudImage(Widget(scene, "FireTrack", ring, {0.5f, 0.5f}, {0, 0}, {96, 96}), {1, 1, 1, 0.3f},
                GameArt::Ring(96, 0.3f));
    Image* ringFill = AddHudImage(Widget(scene, "FireFill", ring, {0.5f, 0.5f}, {0, 0}, {96, 96}),
                                  kWhite, GameArt::Ring(96, 0.3f));
    ringFill->type = Image::Type::Filled;
    ringFill->fillMethod = Image::FillMethod::Radial360;
    ringFill->fillAmount = 0;
    AddText(Widget(scene, "FireLabel", ring, {0.5f, 0.5f}, {0, 0}, {96, 40}), "FIRE", 20, kWhite,
            kShadow);
    // The parent of track, fill and label, so one switch on it covers the whole ring, while the
    // fill is handed over separately for its amount.
    panel->m_circleBar = ring;
    panel->m_imgCircleBar = ringFill;
    GameObject* warning = Widget(scene, "FireWarning", hud, {1.0f, 1.0f}, {-110, -240}, {200, 40});
    AddText(warning, "FIRE ENDING!", 24, {1, 0.42f, 0.18f, 1}, {0.35f, 0.0f, 0.05f, 0.45f});
    warning->SetActive(false);
    panel->m_objWarning = warning;
    return panel;
}

MainPanel* BuildMainMenu(platform::Scene& scene, GameObject* canvas,
                         std::map<std::string, platform::Handle<platform::Button>>& buttons) {
    GameObject* menu = Widget(scene, "MainMenu", canvas, {0.5f, 0.5f}, {0, 0}, {540, 960});
    menu->GetComponent<platform::RectTransform>()->fillParent = true;
    auto* mainPanel = menu->AddComponent<MainPanel>();
    // Over the tower, below the ball's bounce.
    AddText(Widget(scene, "Title", menu, {0.5f, 0.6f}, {0, 0}, {500, 100}), "RINGFALL", 80, kWhite,
            {0.1f, 0.05f, 0.3f, 0.45f});
    AddText(Widget(scene, "Tagline", menu, {0.5f, 0.6f}, {0, -66}, {500, 40}),
            "smash through the tower", 26, kWhite, {0.1f, 0.05f, 0.3f, 0.45f});
    // Only a label: a hold on it reaches the game screen and drops the ball, like a hold
    // anywhere else on the menu.
    AddText(Widget(scene, "Play", menu, {0.5f, 0.2f}, {0, 0}, {460, 110}), "HOLD TO DROP", 38,
            kWhite, kShadow);

    // Settings: the gear opens a drawer above it with the two switches.
    GameObject* settings = Widget(scene, "Settings", menu, {0, 0}, {58, 58}, {68, 68});
    AddImage(settings, kWhite, GameArt::GearIcon(68));
    buttons["settings"] = AddButton(settings, [mainPanel] { mainPanel->SettingBtn(); });
    GameObject* drawer = Widget(scene, "SettingsDrawer", menu, {0, 0}, {58, 184}, {80, 172});
    AddImage(drawer, {1, 1, 1, 0.35f}, GameArt::RoundedBox(40), Image::Type::Sliced);
    // While it is open the keys are the drawer's, not the game's.
    drawer->AddComponent<platform::Modal>();
    GameObject* sound = Widget(scene, "Sound", drawer, {0.5f, 0}, {0, 46}, {64, 64});
    GameObject* vibrate = Widget(scene, "Vibrate", drawer, {0.5f, 0}, {0, 124}, {64, 64});
    mainPanel->settingContainer = drawer;
    mainPanel->soundBtn = AddImage(sound, kWhite);
    mainPanel->soundSprites = {GameArt::SoundIcon(64, false), GameArt::SoundIcon(64, true)};
    mainPanel->vibrateBtn = AddImage(vibrate, kWhite);
    mainPanel->vibrateSprites = {GameArt::VibrateIcon(64, false), GameArt::VibrateIcon(64, true)};
    buttons["sound"] = AddButton(sound, [mainPanel] { mainPanel->SoundBtn(); });
    buttons["vibrate"] = AddButton(vibrate, [mainPanel] { mainPanel->VibrateBtn(); });
    drawer->SetActive(false);
    return mainPanel;
}

GameOverPanel* BuildGameOver(platform::Scene& scene, GameObject* canvas,
                             std::map<std::string, platform::Handle<platform::Button>>& buttons) {
    GameObject* window = nullptr;
    GameObject* card = ModalWindow(scene, "GameOver", canvas, window);
    auto* panel = window->AddComponent<GameOverPanel>();
    AddText(Widget(scene, "Title", card, {0.5f, 1}, {0, -94}, {400, 70}), "GAME OVER", 50, kInk);
    AddText(Widget(scene, "Hint", card, {0.5f, 1}, {0, -162}, {400, 36}),
            "let go over the dark pieces", 22, kMuted);
    // An offered continue takes the first place and retry, which comes 2 s later, the one
    // below, kept for it from the start; without the offer retry alone takes the first place
    // on a shorter card.
    GameObject* retry = PillButton(scene, "Retry", card, {0.5f, 1}, "RETRY", kAccent);
    GameObject* cont = VideoPillButton(scene, "Continue", card, {0.5f, 1}, "CONTINUE", kGo);
    auto* fit = window->AddComponent<CardFit>();
    fit->m_card = card->GetComponent<platform::RectTransform>();
    fit->m_shadow = window->FindChild("Shadow")->GetComponent<platform::RectTransform>();
    fit->m_optional = cont->GetComponent<platform::RectTransform>();
    fit->m_other = retry->GetComponent<platform::RectTransform>();
    fit->m_firstPlace = {0, -282};
    fit->m_secondPlace = {0, -392};
    fit->m_heightWith = 470;
    fit->m_heightWithout = 376;
    buttons["continue"] = AddButton(cont, [panel] { panel->ContinueBtn(); });
    buttons["retry"] = AddButton(retry, [panel] { panel->RetryBtn(); });
    panel->continueBtn = cont;
    panel->retryBtn = retry;
    panel->waveAds = Widget(scene, "WaveAds", card, {0.5f, 0}, {0, -130}, {320, 180});
    window->SetActive(false);
    return panel;
}

GameWinPanel* BuildWin(platform::Scene& scene, GameObject* canvas,
                       std::map<std::string, platform::Handle<platform::Button>>& buttons) {
    GameObject* window = nullptr;
    GameObject* card = ModalWindow(scene, "Win", canvas, window);
    auto* panel = window->AddComponent<GameWinPanel>();
    AddText(Widget(scene, "Stars", card, {0.5f, 0.85f}, {0, 0}, {400, 70}), "\u2605 \u2605 \u2605",
            52, kGold, {0.6f, 0.35f, 0, 0.25f});
    panel->txtComplete =
        AddText(Widget(scene, "Complete", card, {0.5f, 0.57f}, {0, 0}, {420, 150}), "", 46, kInk);
    // "Level N" grows with N.
    panel->txtComplete->maxLines = 2;
    panel->txtComplete->minFontSize = 28;
    GameObject* next = PillButton(scene, "Next", card, {0.5f, 0.2f}, "NEXT", kAccent);
    buttons["next"] = AddButton(next, [panel] { panel->NextBtn(); });
    panel->waveAds = Widget(scene, "WaveAds", card, {0.5f, 0}, {0, -130}, {320, 180});
    window->SetActive(false);
    return panel;
}

PausePanel* BuildPause(platform::Scene& scene,
                       std::map<std::string, platform::Handle<platform::Button>>& buttons) {
    GameObject* canvas = scene.CreateObject("PauseCanvas");
    canvas->SetActive(false);  // wakes with the rest of the scene
    canvas->AddComponent<platform::Canvas>()->sortingOrder = kPauseSortingOrder;
    GameObject* window = nullptr;
    GameObject* card = ModalWindow(scene, "Pause", canvas, window);
    auto* panel = window->AddComponent<PausePanel>();
    AddText(Widget(scene, "Title", card, {0.5f, 1}, {0, -104}, {400, 70}), "PAUSED", 50, kInk);
    GameObject* resume = PillButton(scene, "Resume", card, {0.5f, 1}, "RESUME", kGo);
    resume->GetComponent<platform::RectTransform>()->offset = {0, -250};
    GameObject* quit = PillButton(scene, "Quit", card, {0.5f, 1}, "QUIT", kMuted);
    quit->GetComponent<platform::RectTransform>()->offset = {0, -362};
    buttons["resume"] = AddButton(resume, [panel] { panel->ResumeBtn(); });
    buttons["quit"] = AddButton(quit, [panel] { panel->QuitBtn(); });
    window->SetActive(false);
    return panel;
}

}  // namespace

UIManager* BuildScreens(platform::Scene& scene,
                        std::map<std::string, platform::Handle<platform::Button>>& buttons) {
    GameObject* canvas = scene.CreateObject("Canvas");
    canvas->SetActive(false);  // wakes with the rest of the scene
    canvas->AddComponent<platform::Canvas>();
    auto* ui = canvas->AddComponent<UIManager>();
    ui->m_gameUI = BuildHud(scene, canvas);
    ui->m_mainMenu = BuildMainMenu(scene, canvas, buttons);
    ui->m_wndGameOver = BuildGameOver(scene, canvas, buttons);
    ui->m_wndGameWin = BuildWin(scene, canvas, buttons);
    ui->m_wndPause = BuildPause(scene, buttons);
    return ui;
}
