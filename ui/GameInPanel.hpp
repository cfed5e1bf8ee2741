/*
 * Declares a HUD that is driven from outside: callers push in progress, colours and visibility,
 * and only the ring's fill moves by itself, in FixedUpdate.
 */
#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/widgets/Image.hpp"
#include "platform/widgets/Text.hpp"

// The HUD: both level numbers, the progress bar, the fire ring and its warning.
class GameInPanel : public platform::Component {
  public:
    void Start() override;
    void FixedUpdate() override;

    // `progress` becomes the bar's fill amount as given; the level numbers are read afresh on each
    // call.
    void UpdateUI(float progress);
    void ShowFireBar(bool show, const platform::Color& color);
    void ShowWarningFire(bool show);
    // Sets only the target. Showing or hiding the ring resets it to 0, so call this after
    // ShowFireBar.
    void UpdateFireBar(float progress) { m_targetCircleAmount = progress; }
    void SetColor(const platform::Color& c);

    platform::Handle<platform::GameObject> m_core;
    platform::Handle<platform::Text> m_txtNumL;
    platform::Handle<platform::Text> m_txtNumR;
    platform::Handle<platform::Image> m_imgBar;
    platform::Handle<platform::GameObject> m_objWarning;
    platform::Handle<platform::GameObject> m_circleBar;
    platform::Handle<platform::Image> m_imgCircleBar;
    float m_targetCircleAmount = 0;
};
