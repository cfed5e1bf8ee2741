/*
 * Creates the placed objects and text lines from which the overlay and the popup are assembled,
 * setting all fields in one call.
 */
#include "platform/ads/ScreenWidgets.hpp"

#include "platform/widgets/RectTransform.hpp"

namespace platform {

GameObject* ScreenWidget(Scene& scene, const char* name, GameObject* parent, glm::vec2 anchor,
                         glm::vec2 offset, glm::vec2 size) {
    GameObject* object = scene.CreateObject(name, parent);
    auto* rect = object->AddComponent<RectTransform>();
    rect->anchor = anchor;
    rect->offset = offset;
    rect->size = size;
    return object;
}

// The text goes on the object passed in, not on a new child, so a button and its caption share one
// object.
Text* ScreenLabel(GameObject* object, const std::string& text, float size, Color color, bool bold) {
    auto* label = object->AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->bold = bold;
    return label;
}

}  // namespace platform
