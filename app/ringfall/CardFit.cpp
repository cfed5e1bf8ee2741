/*
 * Sets the card's height according to the optional button and adds the change to the shadow,
 * keeping its overhang.
 */
#include "app/ringfall/CardFit.hpp"

void CardFit::Update() {
    if (!m_card) return;
    const bool with = m_optional && m_optional->activeSelf();
    const float height = with ? m_heightWith : m_heightWithout;
    const float grow = height - m_card->size.y;
    m_card->size.y = height;
    if (m_shadow) m_shadow->size.y += grow;
}
