#include "app/ringfall/GameScreens.hpp"

#include <memory>

#include "game/GameManager.hpp"
#include "platform/render/Texture2D.hpp"
#include "platform/widgets/Canvas.hpp"
#include "platform/widgets/Image.hpp"
#include "platform/widgets/RectTransform.hpp"
#include "platform/widgets/Text.hpp"
#include "ui/UIManager.hpp"

using platform::Color;
using platform::GameObject;
using platform::Image;
using platform::Text;

namespace {

GameObject* Widget(platform::Scene& scene, const char* name, GameObject* parent, glm::vec2 anchor,
                   glm::vec2 offset, glm::vec2 size) {
    GameObject* object = scene.CreateObject(name, parent);
    auto* rect = object->AddComponent<platform::RectTransform>();
    rect->anchor = anchor;
    rect->offset = offset;
    rect->size = size;
    return object;
}

Text* AddText(GameObject* object, const std::string& text, float size, Color color) {
    auto* widget = object->AddComponent<Text>();
    widget->text = text;
    widget->fontSize = size;
    widget->color = color;
    widget->bold = true;
    return widget;
}

Image* AddImage(GameObject* object, Color color) {
    auto* image = object->AddComponent<Image>();
    image->color = color;
    return image;
}

// A small icon texture: a filled disc, crossed out when off.
std::shared_ptr<const platform::Sprite> SwitchIcon(bool on) {
    constexpr int kSize = 32;
    std::vector<std::uint8_t> pixels(kSize * kSize * 4, 0);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float dx = static_cast<float>(x) - 15.5f, dy = static_cast<float>(y) - 15.5f;
            bool disc = dx * dx + dy * dy < 14.0f * 14.0f;
            bool cross = !on && std::abs(dx - dy) < 2.0f && disc;
            std::uint8_t* p = &pixels[static_cast<size_t>(y * kSize + x) * 4];
            if (cross) {
                p[0] = 230, p[1] = 40, p[2] = 60, p[3] = 255;
            } else if (disc) {
                p[0] = p[1] = p[2] = 255, p[3] = 255;
            }
        }
    }
    auto texture = std::make_shared<platform::Texture2D>(kSize, kSize);
    texture->Assign(kSize, kSize, std::move(pixels));
    return platform::Sprite::Create(texture, {0, 0, kSize, kSize}, {0.5f, 0.5f});
}

platform::Button* AddButton(GameObject* object, std::function<void()> handler) {
    auto* button = object->AddComponent<platform::Button>();
    button->onClick = std::move(handler);
    return button;
}

const Color kPanel{0.08f, 0.08f, 0.14f, 0.82f};
const Color kAccent{1.0f, 0.78f, 0.2f, 1.0f};
const Color kWhite = Color::White();

}  // namespace

UIManager* BuildScreens(platform::Scene& scene, GameManager& game,
                        std::map<std::string, platform::Handle<platform::Button>>& buttons) {
    GameObject* canvas = scene.CreateObject("Canvas");
    canvas->SetActive(false);  // wakes with the rest of the scene
    canvas->AddComponent<platform::Canvas>();
    auto* ui = canvas->AddComponent<UIManager>();
    ui->m_game = &game;

    // HUD: level numbers at the ends of the progress bar, the fire ring below.
    GameObject* hud = Widget(scene, "HUD", canvas, {0.5f, 0.5f}, {0, 0}, {540, 960});
    auto* panel = hud->AddComponent<GameInPanel>();
    GameObject* core = Widget(scene, "LevelColour", hud, {0.5f, 1.0f}, {0, -70}, {360, 40});
    AddImage(Widget(scene, "CircleL", core, {0, 0.5f}, {-20, 0}, {56, 56}), kAccent);
    AddImage(Widget(scene, "CircleR", core, {1, 0.5f}, {20, 0}, {56, 56}), kAccent);
    AddImage(Widget(scene, "BarBack", hud, {0.5f, 1.0f}, {0, -70}, {320, 16}), {1, 1, 1, 0.35f});
    auto* bar = AddImage(Widget(scene, "Bar", hud, {0.5f, 1.0f}, {0, -70}, {320, 16}), kAccent);
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->fillAmount = 0;
    panel->m_core = core;
    panel->m_imgBar = bar;
    panel->m_txtNumL = AddText(Widget(scene, "LevelLeft", hud, {0.5f, 1.0f}, {-200, -70}, {56, 56}),
                               "1", 28, {0.1f, 0.1f, 0.15f, 1});
    panel->m_txtNumR = AddText(Widget(scene, "LevelRight", hud, {0.5f, 1.0f}, {200, -70}, {56, 56}),
                               "2", 28, {0.1f, 0.1f, 0.15f, 1});
    GameObject* ring = Widget(scene, "FireRing", hud, {0.5f, 1.0f}, {0, -170}, {110, 110});
    auto* ringFill =
        AddImage(Widget(scene, "FireFill", ring, {0.5f, 0.5f}, {0, 0}, {110, 110}), kWhite);
    ringFill->type = Image::Type::Filled;
    ringFill->fillMethod = Image::FillMethod::Radial360;
    ringFill->fillAmount = 0;
    panel->m_circleBar = ring;
    panel->m_imgCircleBar = ringFill;
    GameObject* warning = Widget(scene, "FireWarning", hud, {0.5f, 1.0f}, {0, -250}, {400, 40});
    AddText(warning, "FIRE ENDING!", 30, {1, 0.3f, 0.2f, 1});
    warning->SetActive(false);
    panel->m_objWarning = warning;

    // Main menu: the play button and the settings drawer.
    GameObject* menu = Widget(scene, "MainMenu", canvas, {0.5f, 0.5f}, {0, 0}, {540, 960});
    auto* mainPanel = menu->AddComponent<MainPanel>();
    AddText(Widget(scene, "Title", menu, {0.5f, 0.75f}, {0, 0}, {480, 90}), "RINGFALL", 72, kWhite);
    GameObject* play = Widget(scene, "Play", menu, {0.5f, 0.25f}, {0, 0}, {480, 120});
    AddText(play, "HOLD TO DROP", 40, kWhite);
    buttons["play"] = AddButton(play, [ui] { ui->onClickPlayMain(); });
    GameObject* settings = Widget(scene, "Settings", menu, {0, 0}, {60, 60}, {72, 72});
    AddImage(settings, {1, 1, 1, 0.85f});
    buttons["settings"] = AddButton(settings, [mainPanel] { mainPanel->SettingBtn(); });
    GameObject* drawer = Widget(scene, "SettingsDrawer", menu, {0, 0}, {60, 160}, {72, 180});
    GameObject* sound = Widget(scene, "Sound", drawer, {0.5f, 0}, {0, 40}, {64, 64});
    GameObject* vibrate = Widget(scene, "Vibrate", drawer, {0.5f, 0}, {0, 120}, {64, 64});
    mainPanel->settingContainer = drawer;
    mainPanel->soundBtn = AddImage(sound, kWhite);
    mainPanel->soundSprites = {SwitchIcon(false), SwitchIcon(true)};
    mainPanel->vibrateBtn = AddImage(vibrate, kWhite);
    mainPanel->vibrateSprites = {SwitchIcon(false), SwitchIcon(true)};
    buttons["sound"] = AddButton(sound, [mainPanel] { mainPanel->SoundBtn(); });
    buttons["vibrate"] = AddButton(vibrate, [mainPanel] { mainPanel->VibrateBtn(); });
    drawer->SetActive(false);

    // Game over: continue (after a rewarded video) or retry.
    GameObject* over = Widget(scene, "GameOver", canvas, {0.5f, 0.5f}, {0, 0}, {460, 520});
    AddImage(over, kPanel);
    auto* overPanel = over->AddComponent<GameOverPanel>();
    AddText(Widget(scene, "Title", over, {0.5f, 0.8f}, {0, 0}, {420, 80}), "GAME OVER", 56, kWhite);
    GameObject* cont = Widget(scene, "Continue", over, {0.5f, 0.45f}, {0, 0}, {360, 96});
    AddImage(cont, {0.2f, 0.8f, 0.4f, 1});
    AddText(cont, "CONTINUE", 36, kWhite);
    buttons["continue"] = AddButton(cont, [overPanel] { overPanel->ContinueBtn(); });
    GameObject* retry = Widget(scene, "Retry", over, {0.5f, 0.2f}, {0, 0}, {360, 96});
    AddImage(retry, kAccent);
    AddText(retry, "RETRY", 36, {0.1f, 0.1f, 0.15f, 1});
    buttons["retry"] = AddButton(retry, [overPanel] { overPanel->RetryBtn(); });
    overPanel->continueBtn = cont;
    overPanel->retryBtn = retry;
    overPanel->waveAds = Widget(scene, "WaveAds", over, {0.5f, 0}, {0, -140}, {320, 180});
    over->SetActive(false);

    // Level complete: the level's name and next.
    GameObject* win = Widget(scene, "Win", canvas, {0.5f, 0.5f}, {0, 0}, {460, 520});
    AddImage(win, kPanel);
    auto* winPanel = win->AddComponent<GameWinPanel>();
    winPanel->txtComplete =
        AddText(Widget(scene, "Complete", win, {0.5f, 0.7f}, {0, 0}, {420, 160}), "", 52, kWhite);
    GameObject* next = Widget(scene, "Next", win, {0.5f, 0.2f}, {0, 0}, {360, 96});
    AddImage(next, kAccent);
    AddText(next, "NEXT", 36, {0.1f, 0.1f, 0.15f, 1});
    buttons["next"] = AddButton(next, [winPanel] { winPanel->NextBtn(); });
    winPanel->waveAds = Widget(scene, "WaveAds", win, {0.5f, 0}, {0, -140}, {320, 180});
    win->SetActive(false);

    ui->m_gameUI = panel;
    ui->m_mainMenu = mainPanel;
    ui->m_wndGameOver = overPanel;
    ui->m_wndGameWin = winPanel;
    return ui;
}
