#pragma once

#include <array>
#include <memory>

#include "platform/render/Sprite.hpp"
#include "platform/widgets/Image.hpp"
#include "ui/Window.hpp"

// The main menu: the play button and a settings drawer with the sound and vibration
// switches.
class MainPanel : public Window {
  public:
    void Start() override;

    void SoundBtn();
    void VibrateBtn();
    void SettingBtn();
    void ResetSoundSprite();
    void ResetVibrateSprite();

    platform::Handle<platform::GameObject> settingContainer;
    platform::Handle<platform::Image> soundBtn;
    std::array<std::shared_ptr<const platform::Sprite>, 2> soundSprites;  // muted, on
    platform::Handle<platform::Image> vibrateBtn;
    std::array<std::shared_ptr<const platform::Sprite>, 2> vibrateSprites;  // off, on
};
