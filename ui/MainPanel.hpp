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

    platform::Handle<platform::GameObject> m_settingContainer;
    platform::Handle<platform::Image> m_soundBtn;
    std::array<std::shared_ptr<const platform::Sprite>, 2> m_soundSprites;  // muted, on
    platform::Handle<platform::Image> m_vibrateBtn;
    std::array<std::shared_ptr<const platform::Sprite>, 2> m_vibrateSprites;  // off, on
};
