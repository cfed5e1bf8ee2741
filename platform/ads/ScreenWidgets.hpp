#pragma once

#include <glm/vec2.hpp>
#include <string>

#include "platform/core/Scene.hpp"
#include "platform/widgets/Text.hpp"

namespace platform {

// The building blocks of what the services show over the game: a widget placed in layout
// units, and a line of text on it.
GameObject* ScreenWidget(Scene& scene, const char* name, GameObject* parent, glm::vec2 anchor,
                         glm::vec2 offset, glm::vec2 size);
Text* ScreenLabel(GameObject* object, const std::string& text, float size, Color color,
                  bool bold = true);

}  // namespace platform
