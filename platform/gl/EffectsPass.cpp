/*
 * Turns a frame's trails, particles and sprites into triangles in world space and draws them
 * blended, in that order, through one shader and one stream buffer. Draw sets the GL state, and
 * the three helpers build vertices on the CPU and hand them to Flush. Particle and trail
 * simulations live here between frames, keyed by component address and stamped with the frame
 * number. One that was not stamped during a Draw is dropped at its end, so a component that skips
 * a frame starts again from nothing.
 */
#include "platform/gl/EffectsPass.hpp"

#include <algorithm>
#include <cmath>

#include "platform/render/Texture2D.hpp"

namespace platform {
namespace {

const char* const kVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The texture is multiplied by the vertex colour, so a white texture shows the plain colour and
// the soft dot contributes only its alpha.
const char* const kFragment = R"(in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

constexpr int kDotSize = 64;

// A white disc whose edge fades out smoothly: the look of every particle and, read across
// its middle row, the soft edges of a trail.
Texture2D SoftDot() {
    std::vector<std::uint8_t> pixels;
    pixels.reserve(kDotSize * kDotSize * 4);
    for (int y = 0; y < kDotSize; ++y) {
        for (int x = 0; x < kDotSize; ++x) {
            // Pixel centres are mapped to -1..1, so the disc touches the borders of the texture.
            // Pixel (47, 32) gives dx 0.484 and dy 0.016, a falloff of 0.765 and an alpha of 149;
            // the corners lie outside the disc and are clamped to 0.
            const float dx = (static_cast<float>(x) + 0.5f) / kDotSize * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / kDotSize * 2 - 1;
            const float falloff = std::max(0.0f, 1 - (dx * dx + dy * dy));
            const auto alpha = static_cast<std::uint8_t>(std::lround(255 * falloff * falloff));
            pixels.insert(pixels.end(), {255, 255, 255, alpha});
        }
    }
    Texture2D texture(kDotSize, kDotSize);
    texture.Assign(kDotSize, kDotSize, std::move(pixels));
    return texture;
}

glm::vec4 ToVec(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// Drops the simulations whose component was not drawn this frame or is gone.
template <class Map>
void ForgetUnseen(Map& map, long frame) {
    // A handle that has gone empty is dropped even if it was stamped this frame.
    std::erase_if(map, [frame](const auto& entry) {
        return entry.second.seen != frame || !entry.second.owner;
    });
}

// The simulation of a component, a fresh one when the address now belongs to another.
template <class Map, class Component>
auto& Track(Map& map, Component* component, long frame) {
    auto& tracked = map[component];
    // A new component can be allocated where a deleted one was. The old handle then no longer
    // yields this address, and the entry is reset rather than passing on its old particles or
    // points. A newly inserted entry takes the same path.
    if (tracked.owner.get() != component) tracked = {component, {}, frame};
    tracked.seen = frame;
    return tracked.simulation;
}

}  // namespace

EffectsPass::EffectsPass(GpuTextureCache& textures)
    : textures_(textures), program_("effects", kVertex, kFragment) {
    // The indices and component counts must match the layout locations in kVertex, and the offsets
    // follow Vertex.
    buffer_.Attribute(0, 3, sizeof(Vertex), offsetof(Vertex, position));
    buffer_.Attribute(1, 2, sizeof(Vertex), offsetof(Vertex, uv));
    buffer_.Attribute(2, 4, sizeof(Vertex), offsetof(Vertex, color));
    softDot_ = UploadTexture(SoftDot());
}

EffectsPass::~EffectsPass() {
    glDeleteTextures(1, &softDot_);
}

void EffectsPass::Flush(std::vector<Vertex>& vertices, GLuint texture, bool additive) {
    // Leaves the list empty after drawing, so a caller can fill it again for the next batch.
    if (vertices.empty()) return;
    // Additive drawing keeps the full destination colour, so overlapping particles brighten and
    // their order does not matter. The alpha channel accumulates as ordinary coverage in both
    // modes.
    glBlendFuncSeparate(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                        GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    buffer_.Upload(vertices.data(), vertices.size() * sizeof(Vertex));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    vertices.clear();
}

void EffectsPass::Draw(const SceneItems& items, const View& view, double now, float dt) {
    // Advanced before anything is tracked: the helpers stamp simulations with this number, and
    // ForgetUnseen compares against it afterwards.
    ++frame_;
    // Must precede the Set calls, because glUniform writes to the program in use.
    program_.Use();
    program_.Set("uViewProjection", view.projection * view.view);
    program_.Set("uTexture", 0);
    glEnable(GL_DEPTH_TEST);
    // Without depth writes, a transparent edge cannot block effects drawn behind it later. The
    // mask is restored below, since it would also stop a later depth clear.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    Trails(items, view, now);
    Particles(items, view, now, dt);
    Sprites(items);
    ForgetUnseen(particles_, frame_);
    ForgetUnseen(trails_, frame_);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void EffectsPass::Particles(const SceneItems& items, const View& view, double now, float dt) {
    // The first two rows of the view matrix are the camera's right and up axes in world space. glm
    // indexes by column first, hence the changing first index.
    const glm::vec3 right(view.view[0][0], view.view[1][0], view.view[2][0]);
    const glm::vec3 up(view.view[0][1], view.view[1][1], view.view[2][1]);
    std::vector<Vertex> blended, additive;
    for (const auto& item : items.particles) {
        const ParticleSystem& settings = *item.component;
        ParticleSimulation& simulation = Track(particles_, item.component, frame_);
        simulation.Step(settings, glm::vec3(item.world[3]), now, dt, random_);
        // Two batches because the blend mode is fixed per draw call; the additive one goes last,
        // over the blended particles.
        auto& out = settings.additive ? additive : blended;
        for (const auto& p : simulation.particles()) {
            // Age as a share of lifetime drives both colour and size: with size 1 and endSize 3, a
            // particle halfway through has size 2, so half is 1.
            const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
            const glm::vec4 color = ToVec(Color::Lerp(settings.startColor, settings.endColor, t));
            const float half = 0.5f * (settings.size + (settings.endSize - settings.size) * t);
            const glm::vec3 r = right * half, u = up * half;
            // Corners run from bottom left anticlockwise as seen by the camera, and v is 1 at the
            // bottom because v = 0 is the texture's top row.
            const Vertex a{p.position - r - u, {0, 1}, color}, b{p.position + r - u, {1, 1}, color},
                c{p.position + r + u, {1, 0}, color}, d{p.position - r + u, {0, 0}, color};
            out.insert(out.end(), {a, b, c, a, c, d});
        }
    }
    Flush(blended, softDot_, false);
    Flush(additive, softDot_, true);
}

void EffectsPass::Trails(const SceneItems& items, const View& view, double now) {
    std::vector<Vertex> vertices;
    for (const auto& item : items.trails) {
        const TrailRenderer& settings = *item.component;
        TrailSimulation& simulation = Track(trails_, item.component, frame_);
        const glm::vec3 head(item.world[3]);
        simulation.Step(settings, head, now);
        const auto& points = simulation.points();
        // Checked after the step, so the simulation still advances and stays stamped. A strip
        // needs two points, and time is a divisor below.
        if (points.size() < 2 || settings.time <= 0) continue;
        // One edge pair per point, facing the eye, narrowing and fading with age.
        std::vector<std::pair<Vertex, Vertex>> edges;
        for (size_t i = 0; i < points.size(); ++i) {
            const glm::vec3 p = points[i].position;
            // The direction runs between the two neighbours, which smooths the bends; at either
            // end the point itself stands in for the missing one.
            const glm::vec3 along = points[std::min(i + 1, points.size() - 1)].position -
                                    points[i > 0 ? i - 1 : 0].position;
            // Perpendicular to both the trail and the line of sight, so the ribbon shows its full
            // width to the eye.
            glm::vec3 side = glm::cross(along, view.eye - p);
            // No side exists when the points coincide or the trail runs straight at the eye. The
            // point is skipped, as normalizing would divide by zero, and its neighbours are joined
            // directly.
            if (glm::length(side) < 1e-6f) continue;
            const float age =
                std::clamp(static_cast<float>(now - points[i].time) / settings.time, 0.0f, 1.0f);
            // With width 0.4 and age 0.25 each edge lies 0.15 from the centre line; at age 1 both
            // edges meet.
            side = glm::normalize(side) * (0.5f * settings.width * (1 - age));
            glm::vec4 color = ToVec(settings.color);
            color.a *= 1 - age;
            edges.push_back({{p - side, {0, 0.5f}, color}, {p + side, {1, 0.5f}, color}});
        }
        // Edges are collected per trail, so the last point of one trail is never joined to the
        // first of the next, though all share one draw.
        for (size_t i = 1; i < edges.size(); ++i) {
            const auto& [a0, b0] = edges[i - 1];
            const auto& [a1, b1] = edges[i];
            vertices.insert(vertices.end(), {a0, b0, b1, a0, b1, a1});
        }
    }
    Flush(vertices, softDot_, false);
}

void EffectsPass::Sprites(const SceneItems& items) {
    std::vector<Vertex> vertices;
    for (const auto& item : items.sprites) {
        const Sprite& sprite = *item.component->sprite;
        // Without a texture the divisors become 1, and the cache supplies its white texture, which
        // gives a rectangle of plain colour.
        const int width = sprite.texture ? sprite.texture->Width() : 1;
        const int height = sprite.texture ? sprite.texture->Height() : 1;
        const glm::vec2 size =
            glm::vec2(sprite.rect.width, sprite.rect.height) * kSpriteUnitsPerPixel;
        // The pivot is a fraction of the size and lands on the object's origin: 200 x 100 pixels
        // with pivot (0.5, 0.5) span -1..1 by -0.5..0.5 units.
        const glm::vec2 low = -sprite.pivot * size;
        const glm::vec2 high = low + size;
        const float u0 = sprite.rect.x / width, u1 = (sprite.rect.x + sprite.rect.width) / width;
        const float v0 = sprite.rect.y / height;
        const float v1 = (sprite.rect.y + sprite.rect.height) / height;
        const glm::vec4 color = ToVec(item.component->color);
        auto at = [&](float x, float y, float u, float v) {
            return Vertex{glm::vec3(item.world * glm::vec4(x, y, 0, 1)), {u, v}, color};
        };
        // The rectangle's top row is the top of the sprite.
        const Vertex a = at(low.x, low.y, u0, v1), b = at(high.x, low.y, u1, v1),
                     c = at(high.x, high.y, u1, v0), d = at(low.x, high.y, u0, v0);
        vertices.insert(vertices.end(), {a, b, c, a, c, d});
        // Flushed one by one, since each sprite may use another texture; this also keeps the
        // list's order.
        Flush(vertices, textures_.Get(sprite.texture), false);
    }
}

}  // namespace platform
