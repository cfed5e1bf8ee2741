/*
 * Lays the card out afresh on every update, from whether the optional button is active.
 */
#include "app/ringfall/CardFit.hpp"

#include "platform/core/GameObject.hpp"

void CardFit::Update() {
    if (!m_card) return;
    const bool with = m_optional && m_optional->gameObject().activeSelf();
    const float height = with ? m_heightWith : m_heightWithout;
    const float grow = height - m_card->size.y;
    m_card->size.y = height;
    // Growing by the difference keeps the shadow's extra size over the card.
    if (m_shadow) m_shadow->size.y += grow;
    if (m_optional) m_optional->offset = m_firstPlace;
    if (m_other) m_other->offset = with ? m_secondPlace : m_firstPlace;
}
