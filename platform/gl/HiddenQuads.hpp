#pragma once

#include <glm/vec2.hpp>
#include <vector>

namespace platform {

// A rectangle of an image on screen (pixels, y up) and the texture coordinates at its two
// corners, which the ones between follow linearly.
struct ScreenQuad {
    glm::vec2 min{0, 0};
    glm::vec2 max{0, 0};
    glm::vec2 uvAtMin{0, 0};
    glm::vec2 uvAtMax{0, 0};
    bool opaque = false;   // every pixel it draws is fully opaque
    bool uniform = false;  // every pixel it draws has the same colour, wherever it is cut
    bool flat = false;     // and that colour needs no texture
};

// Drops from the images, in drawing order, what the opaque quads of later images hide: a
// quad wholly under one of them goes, and a uniform quad partly under them is cut to the
// rectangles that still show. A pixel is drawn by a rectangle when its centre is inside, so
// the pieces and the quads over them share every pixel of the quad between them exactly once,
// and the picture stays the same.
void DropHidden(std::vector<std::vector<ScreenQuad>>& images);

}  // namespace platform
