#pragma once

#include <memory>

#include "platform/core/Math.hpp"
#include "platform/render/Texture2D.hpp"

namespace platform {

// A rectangle of a texture (in pixels from the texture's top-left corner, as its rows are
// stored) with a pivot relative to the rectangle, (0.5, 0.5) being the centre. The border
// (left, bottom, right, top, in pixels) marks the edges that a sliced image keeps at their
// size while the middle stretches; pixelsPerUnit sprite pixels make one layout unit of it.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Sprite {
    std::shared_ptr<const Texture2D> texture;
    Rect rect;
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec4 border{0, 0, 0, 0};
    float pixelsPerUnit = 1.0f;

    static std::shared_ptr<const Sprite> Create(std::shared_ptr<const Texture2D> texture, Rect rect,
                                                glm::vec2 pivot, glm::vec4 border = {0, 0, 0, 0},
                                                float pixelsPerUnit = 1.0f) {
        return std::make_shared<const Sprite>(
            Sprite{std::move(texture), rect, pivot, border, pixelsPerUnit});
    }
};

}  // namespace platform
