/*
 * Copies level and progress into the HUD's widgets and eases the fire ring toward its target on
 * each fixed step. Widgets that are not set are skipped.
 */
#include "ui/GameInPanel.hpp"

#include <string>

#include "services/DataManager.hpp"

void GameInPanel::Start() {
    UpdateUI(0);
    ShowFireBar(false, platform::Color::White());
}

void GameInPanel::FixedUpdate() {
    if (m_imgCircleBar) {
        // Halves the remaining distance per step: from 0 toward 1 the ring shows 0.5, 0.75, 0.875.
        m_imgCircleBar->fillAmount = (m_targetCircleAmount + m_imgCircleBar->fillAmount) * 0.5f;
    }
}

void GameInPanel::UpdateUI(float progress) {
    int level = DataManager::Level();
    if (m_txtNumL) m_txtNumL->text = std::to_string(level);
    if (m_txtNumR) m_txtNumR->text = std::to_string(level + 1);
    if (m_imgBar) m_imgBar->fillAmount = progress;
}

void GameInPanel::ShowFireBar(bool show, const platform::Color& color) {
    // Only a change of visibility empties the ring, so repeated calls while it is shown just
    // update the colour.
    if (m_circleBar && m_circleBar->activeSelf() != show) {
        m_circleBar->SetActive(show);
        if (m_imgCircleBar) m_imgCircleBar->fillAmount = 0;
        m_targetCircleAmount = 0;
    }
    if (m_imgCircleBar) m_imgCircleBar->color = color;
}

void GameInPanel::ShowWarningFire(bool show) {
    if (m_objWarning && m_objWarning->activeSelf() != show) m_objWarning->SetActive(show);
}

void GameInPanel::SetColor(const platform::Color& c) {
    if (!m_core) return;
    for (size_t i = 0; i < m_core->childCount(); ++i) {
        if (auto* image = m_core->GetChild(i)->GetComponent<platform::Image>()) {
            // Keeps each image's own alpha; only direct children of m_core are recoloured.
            image->color = {c.r, c.g, c.b, image->color.a};
        }
    }
}
