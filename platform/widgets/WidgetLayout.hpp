#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "platform/core/Scene.hpp"
#include "platform/widgets/Button.hpp"
#include "platform/widgets/Image.hpp"
#include "platform/widgets/Modal.hpp"
#include "platform/widgets/Text.hpp"

namespace platform {

// Where every showing widget of the scene's canvases is on a screen, in drawing order.
// Rectangles are in screen pixels with the origin at the bottom left. Layout units map to
// pixels by one scale that fits the 540 x 960 reference screen inside the real one.
class WidgetLayout {
  public:
    static constexpr float kReferenceWidth = 540;
    static constexpr float kReferenceHeight = 960;

    struct Rect {
        glm::vec2 min{0, 0};
        glm::vec2 size{0, 0};
        bool Contains(glm::vec2 point) const {
            return point.x >= min.x && point.y >= min.y && point.x < min.x + size.x &&
                   point.y < min.y + size.y;
        }
        glm::vec2 Centre() const { return min + size * 0.5f; }
    };
    struct Entry {
        GameObject* object;
        Rect rect;
        Image* image;  // enabled components of the object, or null
        Text* text;
        Button* button;
        Modal* modal;
    };
    // What a pointer at a point reaches: a button, a widget that only blocks it, or nothing
    // (the game behind).
    struct Hit {
        Button* button = nullptr;
        bool blocked = false;
    };

    static WidgetLayout Compute(const Scene& scene, glm::ivec2 screen);

    float scale() const { return scale_; }
    const std::vector<Entry>& entries() const { return entries_; }
    // The topmost widget under the point that is a button or a raycast target image; its
    // button is the nearest enabled one on it or above it.
    Hit HitTest(glm::vec2 point) const;
    // The topmost showing modal widget, or null.
    const Entry* TopModal() const;
    // The entry of an object, or null when it is not showing.
    const Entry* Find(const GameObject* object) const;

  private:
    void Walk(GameObject& object, const Rect& parent);

    float scale_ = 1;
    std::vector<Entry> entries_;
};

}  // namespace platform
