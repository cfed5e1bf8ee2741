#pragma once

#include <map>
#include <string>

#include "platform/core/Scene.hpp"
#include "platform/widgets/Button.hpp"

class UIManager;

// Builds the screens (main menu, HUD, game-over and level-complete windows) under one
// canvas object, and the pause card over everything, laid out for a portrait phone screen. Returns
// the UI manager; the buttons are added to `buttons` by name.
UIManager* BuildScreens(platform::Scene& scene,
                        std::map<std::string, platform::Handle<platform::Button>>& buttons);
