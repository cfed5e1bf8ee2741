#pragma once

// The player's progress and menu settings, kept in the preferences store. Nothing is cached:
// every read asks the store and every write is saved at once.
class DataManager {
  public:
    DataManager() = delete;

    static int Level();
    static void SetLevel(int level);
    static bool MuteSFX();
    static void SetMuteSFX(bool muted);
    static bool VibrateDevice();
    static void SetVibrateDevice(bool on);
};
