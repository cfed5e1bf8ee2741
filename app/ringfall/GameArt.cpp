/*
 * Draws the interface's sprites from distance functions, which are negative inside a shape. Each
 * builder sizes a painter in pixels, fills one shape after another and finishes it into a sprite.
 * Shapes use units in which half the shorter side is 1, so proportions hold at any size, and a
 * length in pixels has to be converted first. The icons start from a shared round face and lay
 * their glyph over it, so the order of fills matters.
 */
#include "app/ringfall/GameArt.hpp"

#include <algorithm>
#include <cmath>

#include "app/ringfall/SpritePainter.hpp"

using platform::Color;

namespace GameArt {
namespace {

const Color kWhite = Color::White();
const Color kGlyph{0.17f, 0.18f, 0.26f, 1};
const Color kGlyphOff{0.63f, 0.64f, 0.68f, 1};
const Color kStrike{0.94f, 0.28f, 0.44f, 1};

// At least 4 pixels, so a tiny or zero size still gives a sprite and a divisor that is not zero.
int Pixels(float units) {
    return std::max(4, static_cast<int>(std::lround(units * kPixelsPerUnit)));
}

// A shape in a circle of radius `scale` around the centre, read in that circle's units.
SpritePainter::Shape Scaled(SpritePainter::Shape shape, float scale) {
    // Dividing the point shrinks the shape; multiplying the result turns it back into a distance
    // in the painter's units. At scale 0.5, a distance of 0.1 in the shape's own units is 0.05 in
    // the painter's.
    return [shape, scale](glm::vec2 p) { return shape(p / scale) * scale; };
}

// The smaller distance is negative when the point is inside either shape.
float Union(float a, float b) {
    return std::min(a, b);
}
// Negating b swaps its inside and outside, so the result is negative only inside a and outside b.
float Cut(float a, float b) {
    return std::max(a, -b);
}

// A white round button face with a faint rim, the background of every icon.
SpritePainter IconFace(float diameter) {
    SpritePainter painter(Pixels(diameter), Pixels(diameter));
    // One pixel in shape units, as the whole side spans 2.
    const float pixel = 2.0f / static_cast<float>(Pixels(diameter));
    painter.Fill([pixel](glm::vec2 p) { return Shapes::Circle(p, {0, 0}, 1 - pixel); }, kWhite);
    painter.Fill(
        [pixel](glm::vec2 p) {
            // The absolute value turns the disc into its outline, and the subtraction widens that
            // to 3 pixels, centred 4 pixels in from the sprite's edge.
            return std::abs(Shapes::Circle(p, {0, 0}, 1 - 4 * pixel)) - 1.5f * pixel;
        },
        {0, 0, 0, 0.08f});
    return painter;
}

}  // namespace

std::shared_ptr<const platform::Sprite> RoundedBox(float corner) {
    // Two corners with 4 units of straight edge between them. A corner of 10 gives a side of 24
    // and, below, a radius of 10/12, about 0.83.
    const int side = Pixels(2 * corner + 4);
    SpritePainter painter(side, side);
    const float radius = corner * kPixelsPerUnit / (0.5f * static_cast<float>(side));
    painter.Fill([radius](glm::vec2 p) { return Shapes::Box(p, {0, 0}, {1, 1}, radius); }, kWhite);
    // One pixel past the corner, so the curve lies wholly within the border.
    const float border = corner * kPixelsPerUnit + 1;
    return painter.Finish({border, border, border, border}, kPixelsPerUnit);
}

std::shared_ptr<const platform::Sprite> BoxShadow(float corner, float blur) {
    const int side = Pixels(2 * (corner + blur) + 4);
    SpritePainter painter(side, side);
    const float unit = 0.5f * static_cast<float>(side);
    const float radius = corner * kPixelsPerUnit / unit;
    // Leaves the blur's width free on each side for the soft edge. With corner 10 and blur 8 the
    // side is 40, the inset 8/20 = 0.4, and the box spans 24, the same as a RoundedBox of that
    // corner.
    const float inset = blur * kPixelsPerUnit / unit;
    painter.Fill(
        [radius, inset](glm::vec2 p) {
            return Shapes::Box(p, {0, 0}, glm::vec2(1 - inset), radius);
        },
        {0, 0, 0, 1}, 2 * blur * kPixelsPerUnit);
    // The border takes in the blur as well as the corner, so the fade around the corners belongs
    // to it too.
    const float border = (corner + blur) * kPixelsPerUnit + 1;
    return painter.Finish({border, border, border, border}, kPixelsPerUnit);
}

std::shared_ptr<const platform::Sprite> Pill(float width, float height) {
    SpritePainter painter(Pixels(width), Pixels(height));
    const glm::vec2 half = painter.extent();
    painter.Fill(
        [half](glm::vec2 p) {
            // A radius of half the shorter side rounds the ends into full semicircles.
            return Shapes::Box(p, {0, 0}, half, std::min(half.x, half.y));
        },
        kWhite);
    return painter.Finish();
}

std::shared_ptr<const platform::Sprite> Disc(float diameter) {
    SpritePainter painter(Pixels(diameter), Pixels(diameter));
    const float pixel = 2.0f / static_cast<float>(Pixels(diameter));
    painter.Fill([pixel](glm::vec2 p) { return Shapes::Circle(p, {0, 0}, 1 - pixel); }, kWhite);
    return painter.Finish();
}

std::shared_ptr<const platform::Sprite> Ring(float diameter, float band) {
    SpritePainter painter(Pixels(diameter), Pixels(diameter));
    const float pixel = 2.0f / static_cast<float>(Pixels(diameter));
    painter.Fill(
        [pixel, band](glm::vec2 p) {
            // The band is a fraction of the radius, measured from the sprite's edge: 0.2 paints
            // from 0.8 out to one pixel short of 1.
            return Cut(Shapes::Circle(p, {0, 0}, 1 - pixel), Shapes::Circle(p, {0, 0}, 1 - band));
        },
        kWhite);
    return painter.Finish();
}

std::shared_ptr<const platform::Sprite> GearIcon(float diameter) {
    SpritePainter painter = IconFace(diameter);
    auto gear = [](glm::vec2 p) {
        float shape = Shapes::Circle(p, {0, 0}, 0.68f);
        for (int k = 0; k < 8; ++k) {
            const float angle = glm::radians(45.0f * static_cast<float>(k));
            // Turns the point back by the angle instead of turning the tooth, so one box on the +x
            // axis serves all eight. It spans 0.56 to 1 and so overlaps the 0.68 body without a
            // gap.
            const glm::vec2 q(std::cos(angle) * p.x + std::sin(angle) * p.y,
                              -std::sin(angle) * p.x + std::cos(angle) * p.y);
            shape = Union(shape, Shapes::Box(q, {0.78f, 0}, {0.22f, 0.17f}, 0.06f));
        }
        return Cut(shape, Shapes::Circle(p, {0, 0}, 0.3f));
    };
    painter.Fill(Scaled(gear, 0.5f), kGlyph);
    return painter.Finish();
}

std::shared_ptr<const platform::Sprite> SoundIcon(float diameter, bool on) {
    SpritePainter painter = IconFace(diameter);
    const Color glyph = on ? kGlyph : kGlyphOff;
    auto speaker = [](glm::vec2 p) {
        const float body = Shapes::Box(p, {-0.62f, 0}, {0.2f, 0.26f}, 0.06f);
        // The narrow end starts at -0.5, inside the body, which reaches to -0.42, so no seam
        // shows.
        const float cone = Shapes::Polygon(
            p, {{-0.5f, -0.26f}, {-0.08f, -0.66f}, {-0.08f, 0.66f}, {-0.5f, 0.26f}});
        return Union(body, cone);
    };
    painter.Fill(Scaled(speaker, 0.55f), glyph);
    if (on) {
        auto waves = [](glm::vec2 p) {
            // Farther than any real distance, so it stands for an empty shape to join others to.
            float shape = 1e9f;
            for (float radius : {0.38f, 0.7f}) {
                const float arc = std::abs(Shapes::Circle(p, {-0.08f, 0}, radius)) - 0.08f;
                // Taking the larger distance keeps just the part of each ring inside the wedge,
                // which opens from the rings' own centre.
                shape = Union(shape, std::max(arc, Shapes::Wedge(p, {-0.08f, 0}, 0, 48)));
            }
            return shape;
        };
        painter.Fill(Scaled(waves, 0.55f), glyph);
    } else {
        // Takes the place of the waves, in the strike colour, while the speaker itself turns grey.
        auto cross = [](glm::vec2 p) {
            return Union(Shapes::Capsule(p, {0.18f, -0.3f}, {0.74f, 0.3f}, 0.09f),
                         Shapes::Capsule(p, {0.18f, 0.3f}, {0.74f, -0.3f}, 0.09f));
        };
        painter.Fill(Scaled(cross, 0.55f), kStrike);
    }
    return painter.Finish();
}

std::shared_ptr<const platform::Sprite> VibrateIcon(float diameter, bool on) {
    SpritePainter painter = IconFace(diameter);
    const Color glyph = on ? kGlyph : kGlyphOff;
    auto phone = [](glm::vec2 p) {
        // An outline 0.14 thick, half of it on either side of the box's edge, so the phone reaches
        // 0.37 sideways and clears the marks that start at 0.46.
        const float outline = std::abs(Shapes::Box(p, {0, 0}, {0.3f, 0.55f}, 0.12f)) - 0.07f;
        const float button = Shapes::Circle(p, {0, -0.38f}, 0.06f);
        float marks = 1e9f;
        for (float side : {-1.0f, 1.0f}) {
            marks = Union(marks,
                          Shapes::Capsule(p, {side * 0.52f, -0.22f}, {side * 0.52f, 0.22f}, 0.06f));
            marks = Union(marks,
                          Shapes::Capsule(p, {side * 0.72f, -0.12f}, {side * 0.72f, 0.12f}, 0.06f));
        }
        return Union(Union(outline, button), marks);
    };
    painter.Fill(Scaled(phone, 0.6f), glyph);
    // Filled after the phone so that it lies across it.
    if (!on) {
        auto slash = [](glm::vec2 p) {
            return Shapes::Capsule(p, {-0.62f, -0.62f}, {0.62f, 0.62f}, 0.09f);
        };
        painter.Fill(Scaled(slash, 0.6f), kStrike);
    }
    return painter.Finish();
}

std::shared_ptr<const platform::Sprite> VideoIcon(float width, float height) {
    SpritePainter painter(Pixels(width), Pixels(height));
    const glm::vec2 half = painter.extent();
    // Based on the shorter side, whose half is the unit; the longer side would make the margin too
    // thin.
    const float pixel = 2.0f / static_cast<float>(std::min(Pixels(width), Pixels(height)));
    painter.Fill(
        [half, pixel](glm::vec2 p) {
            const float screen = Shapes::Box(p, {0, 0}, half - pixel, 0.3f);
            const float play = Shapes::Polygon(p, {{-0.32f, -0.5f}, {0.48f, 0}, {-0.32f, 0.5f}});
            // The triangle is a hole, not a second colour, so whatever lies behind the sprite
            // shows through it.
            return Cut(screen, play);
        },
        kWhite);
    return painter.Finish();
}

}  // namespace GameArt
