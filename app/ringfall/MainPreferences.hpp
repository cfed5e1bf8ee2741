#pragma once

#include "platform/services/Preferences.hpp"

// Makes a run's preferences the process's main ones for as long as this lives.
class MainPreferences {
  public:
    explicit MainPreferences(platform::Preferences& preferences) {
        platform::Preferences::SetMain(&preferences);
    }
    ~MainPreferences() { platform::Preferences::SetMain(nullptr); }
    MainPreferences(const MainPreferences&) = delete;
    MainPreferences& operator=(const MainPreferences&) = delete;
};
