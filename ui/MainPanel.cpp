/*
 * Keeps the two setting buttons in step with the values in DataManager, which are changed first
 * and then read back for the icons.
 */
#include "ui/MainPanel.hpp"

#include "platform/core/GameObject.hpp"
#include "services/DataManager.hpp"
#include "services/SoundManager.hpp"

void MainPanel::Start() {
    // Applies the stored mute setting to SoundManager at start, before any button is pressed.
    SoundManager::MuteSFX(DataManager::MuteSFX());
    ResetSoundSprite();
    ResetVibrateSprite();
}

void MainPanel::ResetSoundSprite() {
    // Index 0 is the muted icon, so the test runs opposite to the vibration one.
    if (soundBtn) soundBtn->sprite = soundSprites[DataManager::MuteSFX() ? 0 : 1];
}

void MainPanel::ResetVibrateSprite() {
    if (vibrateBtn) vibrateBtn->sprite = vibrateSprites[DataManager::VibrateDevice() ? 1 : 0];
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
    if (settingContainer) settingContainer->SetActive(!settingContainer->activeSelf());
}
