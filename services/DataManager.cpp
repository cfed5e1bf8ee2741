/*
 * Maps each setting to an integer under its own key in the main preferences. Until something is
 * stored, the defaults give level 1, sound on and vibration on.
 */
#include "services/DataManager.hpp"

#include <string>

#include "platform/core/Log.hpp"
#include "platform/services/Preferences.hpp"

namespace {

constexpr const char* kLevelKey = "curr_level";
constexpr const char* kMuteKey = "sfx_mute";
constexpr const char* kVibrateKey = "vibrateDevice";

void Store(const std::string& key, int value) {
    platform::Preferences& prefs = platform::Preferences::Main();
    prefs.SetInt(key, value);
    prefs.Save();
}

}  // namespace

int DataManager::Level() {
    const int stored = platform::Preferences::Main().GetInt(kLevelKey, 1);
    // The cap applies to reading only: a stored 1,500,000 reads as 1,000,000 but stays in the
    // store.
    if (stored <= kMaxLevel) return stored;
    // The level is read several times per level; one warning per stored value is enough.
    static int warnedFor = 0;
    // Only values above kMaxLevel get here, so the initial 0 matches none and the first one warns.
    if (warnedFor != stored) {
        warnedFor = stored;
        platform::Log::Warning("the stored level " + std::to_string(stored) + " is beyond " +
                               std::to_string(kMaxLevel) + "; playing level " +
                               std::to_string(kMaxLevel));
    }
    return kMaxLevel;
}
void DataManager::SetLevel(int level) {
    Store(kLevelKey, level);
}

bool DataManager::MuteSFX() {
    return platform::Preferences::Main().GetInt(kMuteKey, 0) != 0;
}
void DataManager::SetMuteSFX(bool muted) {
    Store(kMuteKey, muted ? 1 : 0);
}

bool DataManager::VibrateDevice() {
    // Exactly 1 means on, whereas for the mute flag anything but 0 does.
    return platform::Preferences::Main().GetInt(kVibrateKey, 1) == 1;
}
void DataManager::SetVibrateDevice(bool on) {
    Store(kVibrateKey, on ? 1 : 0);
}
