#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"
#include "platform/widgets/RectTransform.hpp"
#include "platform/widgets/Text.hpp"

// Scene look of a HUD level badge: the badge widens and its number shrinks as the number
// grows, so that levels of five digits and more stay inside it.
class BadgeFit : public platform::Component {
  public:
    void Update() override;

    platform::Handle<platform::Text> m_text;
    platform::Handle<platform::RectTransform> m_badge;
    float m_height = 64;     // the badge's height, also its width for short numbers
    float m_maxWidth = 124;  // the widest the badge may grow beside the progress bar
    float m_fontSize = 30;   // the number's size while it fits
};
