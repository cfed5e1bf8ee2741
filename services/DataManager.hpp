#pragma once

// The player's progress and menu settings, kept in the preferences store. Nothing is cached:
// every read asks the store and every write is saved at once.
class DataManager {
  public:
    // The highest level the game plays; a stored level beyond it reads as this one (with a
    // warning), since the road length and the HUD's next number are computed from it.
    static constexpr int kMaxLevel = 1'000'000;

    DataManager() = delete;

    static int Level();
    static void SetLevel(int level);
    static bool MuteSFX();
    static void SetMuteSFX(bool muted);
    static bool VibrateDevice();
    static void SetVibrateDevice(bool on);
};
