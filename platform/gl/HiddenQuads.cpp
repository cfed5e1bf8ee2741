/*
 * Walks the images from the last drawn to the first, gathering opaque rectangles as covers and
 * testing each earlier image against them. A quad begins as one showing part, and every cover in
 * turn removes, cuts or keeps the parts left by the covers before it. What remains replaces the
 * image's quads in their old order.
 */
#include "platform/gl/HiddenQuads.hpp"

#include <glm/common.hpp>

namespace platform {
namespace {

bool Empty(const ScreenQuad& quad) {
    return quad.max.x <= quad.min.x || quad.max.y <= quad.min.y;
}

bool Inside(const ScreenQuad& quad, const ScreenQuad& cover) {
    return quad.min.x >= cover.min.x && quad.min.y >= cover.min.y && quad.max.x <= cover.max.x &&
           quad.max.y <= cover.max.y;
}

// The part of `quad` between `low` and `high`, its texture coordinates following.
ScreenQuad Cut(const ScreenQuad& quad, glm::vec2 low, glm::vec2 high) {
    ScreenQuad piece = quad;
    piece.min = glm::max(quad.min, low);
    piece.max = glm::min(quad.max, high);
    // Divides by the quad's size, so the quad must have an area. The piece itself may come out
    // empty or inverted, which Subtract filters out.
    const glm::vec2 perPixel = (quad.uvAtMax - quad.uvAtMin) / (quad.max - quad.min);
    piece.uvAtMin = quad.uvAtMin + (piece.min - quad.min) * perPixel;
    piece.uvAtMax = quad.uvAtMin + (piece.max - quad.min) * perPixel;
    return piece;
}

// What of `quad` lies outside `cover`: up to four rectangles, the bands below and above it
// and the pieces left and right of it between those.
void Subtract(const ScreenQuad& quad, const ScreenQuad& cover, std::vector<ScreenQuad>& out) {
    const bool apart = cover.min.x >= quad.max.x || cover.max.x <= quad.min.x ||
                       cover.min.y >= quad.max.y || cover.max.y <= quad.min.y;
    if (apart) {
        out.push_back(quad);
        return;
    }
    // The bands take the full width and the side pieces only the height between low and high, so
    // no two overlap. A 10 x 10 quad at the origin under a cover from (4, 2) to (20, 8) leaves
    // bands of 20 each and a left piece of 24; the right piece is inverted and dropped.
    const float low = glm::max(quad.min.y, cover.min.y), high = glm::min(quad.max.y, cover.max.y);
    const ScreenQuad pieces[] = {
        Cut(quad, quad.min, {quad.max.x, low}),
        Cut(quad, {quad.min.x, high}, quad.max),
        Cut(quad, {quad.min.x, low}, {cover.min.x, high}),
        Cut(quad, {cover.max.x, low}, {quad.max.x, high}),
    };
    for (const ScreenQuad& piece : pieces) {
        if (!Empty(piece)) out.push_back(piece);
    }
}

}  // namespace

void DropHidden(std::vector<std::vector<ScreenQuad>>& images) {
    std::vector<ScreenQuad> covers;
    std::vector<ScreenQuad> showing, next;
    for (auto image = images.rbegin(); image != images.rend(); ++image) {
        std::vector<ScreenQuad> kept;
        for (const ScreenQuad& quad : *image) {
            showing.assign({quad});
            for (const ScreenQuad& cover : covers) {
                next.clear();
                for (const ScreenQuad& part : showing) {
                    if (Inside(part, cover)) continue;
                    if (part.uniform) {
                        Subtract(part, cover, next);
                    } else {
                        // Kept whole, as its pixels may differ in colour; only a single cover that
                        // contains it can remove it.
                        next.push_back(part);
                    }
                }
                showing.swap(next);
            }
            kept.insert(kept.end(), showing.begin(), showing.end());
        }
        // Added only after the whole image was tested, so quads of one image never hide each
        // other. The uncut quads serve as covers, since whatever was cut from them is hidden by
        // later covers anyway.
        for (const ScreenQuad& quad : *image) {
            if (quad.opaque) covers.push_back(quad);
        }
        image->swap(kept);
    }
}

}  // namespace platform
