#pragma once

#include <glm/vec2.hpp>

#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"
#include "platform/widgets/RectTransform.hpp"

// Scene look of a window's card with an optional button (the game-over window's continue):
// while it shows, it takes the first place and the other button the place below, kept for
// it even while it is hidden, on a taller card; without it the other button takes the first
// place on a shorter card. The card's content hangs from its top edge; the shadow follows
// the card.
class CardFit : public platform::Component {
  public:
    void Update() override;

    platform::Handle<platform::RectTransform> m_card;
    platform::Handle<platform::RectTransform> m_shadow;
    platform::Handle<platform::RectTransform> m_optional;
    platform::Handle<platform::RectTransform> m_other;
    glm::vec2 m_firstPlace{0, 0};
    glm::vec2 m_secondPlace{0, 0};
    float m_heightWith = 470;
    float m_heightWithout = 470;
};
