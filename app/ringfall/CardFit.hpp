#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Handle.hpp"
#include "platform/widgets/RectTransform.hpp"

// Scene look of a window's card: it is as tall as what it shows, with or without the
// optional button at its foot (the game-over window's continue). The card's content hangs
// from its top edge; the shadow follows the card.
class CardFit : public platform::Component {
  public:
    void Update() override;

    platform::Handle<platform::RectTransform> m_card;
    platform::Handle<platform::RectTransform> m_shadow;
    platform::Handle<platform::GameObject> m_optional;
    float m_heightWith = 470;
    float m_heightWithout = 470;
};
