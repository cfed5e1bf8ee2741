#include "ui/MainPanel.hpp"

#include "platform/core/GameObject.hpp"
#include "services/DataManager.hpp"
#include "services/SoundManager.hpp"

void MainPanel::Start() {
    SoundManager::MuteSFX(DataManager::MuteSFX());
    ResetSoundSprite();
    ResetVibrateSprite();
}

void MainPanel::ResetSoundSprite() {
    if (m_soundBtn) m_soundBtn->sprite = m_soundSprites[DataManager::MuteSFX() ? 0 : 1];
}

void MainPanel::ResetVibrateSprite() {
    if (m_vibrateBtn) m_vibrateBtn->sprite = m_vibrateSprites[DataManager::VibrateDevice() ? 1 : 0];
}

void MainPanel::SoundBtn() {
    DataManager::SetMuteSFX(!DataManager::MuteSFX());
    SoundManager::MuteSFX(DataManager::MuteSFX());
    ResetSoundSprite();
}

void MainPanel::VibrateBtn() {
    DataManager::SetVibrateDevice(!DataManager::VibrateDevice());
    ResetVibrateSprite();
}

void MainPanel::SettingBtn() {
    if (m_settingContainer) m_settingContainer->SetActive(!m_settingContainer->activeSelf());
}
