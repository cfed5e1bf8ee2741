/*
 * Draws a widget layout's images and texts as textured or plain quads, blended in the layout's
 * order. Each frame, Draw first lays out the images of all entries as screen quads, passes the
 * whole set to DropHidden, and only then draws, each entry's image before its text. What images
 * and texts put on screen goes through DrawQuads, which picks the program, the sampler and the
 * blending. Rendered lines, fitted texts and the opacity of sprites are cached between frames, and
 * the end of Draw throws out stale entries.
 */
#include "platform/gl/WidgetRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include "platform/gl/HiddenQuads.hpp"

namespace platform {
namespace {

// Positions are in pixels from the bottom left: 0 maps to -1 and the viewport's full width or
// height to 1. vLocal runs from 0 to 1 across the whole widget, which is what the filled program
// measures against.
const char* const kVertex = R"(layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
uniform vec2 uViewport;
out vec2 vUv;
out vec2 vLocal;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    gl_Position = vec4(aPosition / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kFragment = R"(in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * uColor;
}
)";

// A plain colour needs no texture: on software GL its lookup is most of the pixel's cost.
const char* const kSolidFragment = R"(uniform vec4 uColor;
out vec4 fragColor;
void main() {
    fragColor = uColor;
}
)";

// Fill 1 keeps the left part, 2 the bottom part, 3 a sector turning from the top. Apart from
// the plain program: a shader that may discard pixels draws slower on software GL, and
// its pixels cannot hide what is under them.
const char* const kFilledFragment = R"(in vec2 vUv;
in vec2 vLocal;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform int uFill;
uniform float uAmount;
uniform bool uClockwise;
out vec4 fragColor;
void main() {
    if (uFill == 1 && (uClockwise ? vLocal.x : 1.0 - vLocal.x) > uAmount) discard;
    if (uFill == 2 && vLocal.y > uAmount) discard;
    if (uFill == 3) {
        vec2 d = vLocal - 0.5;
        float turn = atan(d.x, d.y) / 6.28318530718;
        if (turn < 0.0) turn += 1.0;
        if (!uClockwise) turn = 1.0 - turn;
        if (turn > uAmount || uAmount <= 0.0) discard;
    }
    fragColor = texture(uTexture, vUv) * uColor;
}
)";

// Counted in calls to Draw: a line last used in frame 10 survives frame 130 and is dropped at the
// end of frame 131.
constexpr long kForgetLinesAfter = 120;

// What the pixels of `region` (in texture pixels, rows top to bottom) and one pixel round it
// are like: smooth filtering inside the region reads none but these.
WidgetRenderer::Look LookOf(const Texture2D& texture, const Rect& region) {
    if (texture.Pixels().empty() || region.width <= 0 || region.height <= 0) return {};
    // One pixel is added on each side and the result is clamped to the texture; x1 and y1 are
    // exclusive. A region with x 10.5 and width 4 scans columns 9 to 15.
    const int x0 = std::max(0, static_cast<int>(std::floor(region.x)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(region.y)) - 1);
    const int x1 =
        std::min(texture.Width(), static_cast<int>(std::ceil(region.x + region.width)) + 1);
    const int y1 =
        std::min(texture.Height(), static_cast<int>(std::ceil(region.y + region.height)) + 1);
    // The reference for uniformity: every scanned pixel is compared with the top-left one of the
    // grown region, four bytes each.
    const auto* first = &texture.Pixels()[(static_cast<size_t>(y0) * texture.Width() + x0) * 4];
    WidgetRenderer::Look look{true, true, std::nullopt};
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const auto* pixel =
                &texture.Pixels()[(static_cast<size_t>(y) * texture.Width() + x) * 4];
            look.opaque = look.opaque && pixel[3] == 255;
            look.uniform = look.uniform && std::equal(pixel, pixel + 4, first);
            // Neither answer can turn true again, so the rest of the scan would change nothing.
            if (!look.opaque && !look.uniform) return look;
        }
    }
    // A flat colour is given only when each channel is 0 or 255, which become exactly 0 and 1. A
    // region wholly of grey 128 is uniform but gets no flat colour.
    if (look.uniform && std::all_of(first, first + 4, [](auto c) { return c == 0 || c == 255; })) {
        look.flat = glm::vec4(first[0], first[1], first[2], first[3]) / 255.0f;
    }
    return look;
}

// Whether a quad of `pixels` on screen shows `texels` of its texture with no texel smaller than
// a pixel (a hair's breadth of rounding allowed).
bool Magnified(glm::vec2 pixels, glm::vec2 texels) {
    // Both axes must pass. For 100 texels, 99.995 pixels are enough and 99.98 are not, as the
    // limit is 99.99.
    return std::abs(pixels.x) >= std::abs(texels.x) * 0.9999f &&
           std::abs(pixels.y) >= std::abs(texels.y) * 0.9999f;
}

// Alpha is left alone, so shading changes how bright a widget is but not how much shows through
// it.
Color Shaded(Color c, float shade) {
    return {c.r * shade, c.g * shade, c.b * shade, c.a};
}

}  // namespace

WidgetRenderer::WidgetRenderer(GpuTextureCache& textures, FontLibrary& fonts)
    : textures_(textures),
      fonts_(fonts),
      plain_("widgets", kVertex, kFragment),
      filled_("filled widgets", kVertex, kFilledFragment),
      solid_("solid widgets", kVertex, kSolidFragment) {
    // The locations and the two floats of each attribute must match the inputs declared in
    // kVertex, which all three programs share.
    buffer_.Attribute(0, 2, sizeof(Vertex), offsetof(Vertex, position));
    buffer_.Attribute(1, 2, sizeof(Vertex), offsetof(Vertex, uv));
    buffer_.Attribute(2, 2, sizeof(Vertex), offsetof(Vertex, local));
    for (auto [sampler, filter] :
         {std::pair(&smooth_, GL_LINEAR), std::pair(&texels_, GL_NEAREST)}) {
        // A bound sampler overrides the filter and wrap settings of the texture itself. Neither
        // minifying filter here reads mipmaps, and clamping keeps the edge pixels from mixing with
        // the opposite side.
        glGenSamplers(1, sampler);
        glSamplerParameteri(*sampler, GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(*sampler, GL_TEXTURE_MAG_FILTER, filter);
        glSamplerParameteri(*sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(*sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
}

WidgetRenderer::~WidgetRenderer() {
    glDeleteSamplers(1, &smooth_);
    glDeleteSamplers(1, &texels_);
}

void WidgetRenderer::Draw(const WidgetLayout& layout, glm::ivec2 viewport, const Button* held) {
    // Advanced before anything is drawn, because the caches stamp their entries with this number
    // and Fitted takes a stamp of 0 for a new entry.
    ++frame_;
    glViewport(0, 0, viewport.x, viewport.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Mirrors the GL blend switch. DrawQuads trusts it to skip needless state changes, so the two
    // must be set together.
    blending_ = true;
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const GlProgram* program : {&filled_, &plain_, &solid_}) {
        program->Use();
        program->Set("uViewport", glm::vec2(viewport));
        program->Set("uTexture", 0);
    }
    glActiveTexture(GL_TEXTURE0);
    const auto& entries = layout.entries();
    std::vector<float> shades(entries.size(), 1.0f);
    std::vector<ImageDraw> images(entries.size());
    // The lists are a member reused from frame to frame, so each still holds the last frame's
    // quads until it is cleared below, also for entries without an image.
    quads_.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        if (held) {
            // Climbs from the entry's object to the root, so everything beneath the held button is
            // shaded with it. The shade is assigned, not multiplied, so depth in the tree makes no
            // difference.
            for (const GameObject* o = entries[i].object; o; o = o->parent()) {
                if (o == &held->gameObject()) shades[i] = kHeldShade;
            }
        }
        quads_[i].clear();
        if (entries[i].image) images[i] = LayOut(entries[i], layout.scale(), shades[i], quads_[i]);
    }
    // Needs the quads of all entries, since what covers an image comes later in the order; hence
    // layout and drawing are separate loops.
    DropHidden(quads_);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].image) DrawImage(entries[i], images[i], quads_[i]);
        if (entries[i].text) DrawText(entries[i], layout.scale(), shades[i]);
    }
    glDisable(GL_BLEND);
    blending_ = false;
    // A sampler left on unit 0 would go on overriding the filtering of whatever texture is drawn
    // there next.
    glBindSampler(0, 0);
    glBindVertexArray(0);
    // Erasing waits until all drawing is done, as DrawText holds references into these caches
    // while it works.
    std::erase_if(
        lines_, [this](const auto& line) { return frame_ - line.second.used > kForgetLinesAfter; });
    std::erase_if(fits_,
                  [this](const auto& fit) { return frame_ - fit.second.used > kForgetLinesAfter; });
    // Looks are kept for as long as their sprite lives rather than by age; the map holds only a
    // weak reference, so it does not keep the sprite alive.
    std::erase_if(looks_, [](const auto& entry) { return entry.second.sprite.expired(); });
}

// Scanning a sprite's pixels is slow, so the result is kept until the texture's revision changes
// or another sprite takes the address. It covers both the whole sprite and the middle of its
// nine-slice form.
const WidgetRenderer::SpriteLook& WidgetRenderer::SpriteLookOf(
    const std::shared_ptr<const Sprite>& shared) {
    const Sprite& sprite = *shared;
    SpriteLook& look = looks_[&sprite];
    const std::uint64_t revision = sprite.texture ? sprite.texture->Revision() : 0;
    // The address may belong to a new sprite after the old one died.
    if (look.sprite.lock() != shared || look.revision != revision) {
        look.sprite = shared;
        look.revision = revision;
        // The border is left, bottom, right, top, while texture rows run downwards, so the middle
        // starts below the top border, w. A 32 x 32 sprite at 0, 0 with border 4, 6, 4, 8 has its
        // middle at 4, 8, sized 24 x 18.
        const glm::vec4 b = sprite.border;
        const Rect middle{sprite.rect.x + b.x, sprite.rect.y + b.w, sprite.rect.width - b.x - b.z,
                          sprite.rect.height - b.y - b.w};
        look.whole = sprite.texture ? LookOf(*sprite.texture, sprite.rect) : Look{};
        look.middle = sprite.texture ? LookOf(*sprite.texture, middle) : Look{};
    }
    return look;
}

void WidgetRenderer::DrawQuads(const std::vector<Vertex>& vertices, GLuint texture,
                               const Color& color, int fill, float amount, bool clockwise,
                               bool opaque, Sampling sampling) {
    // DrawImage passes four lists whether or not they hold anything; the empty ones end here
    // without touching GL state.
    if (vertices.empty()) return;
    // Where no texel is smaller than a pixel, the texture's mipmaps are never read: a sampler
    // that has none gives the same pixels, and a software GL skips working out the level.
    // Where every pixel's centre is a texel's, the texel is what smooth filtering gives, and
    // reading it alone is cheaper still.
    glBindSampler(0, sampling == Sampling::Mipmapped ? 0
                     : sampling == Sampling::Smooth  ? smooth_
                                                     : texels_);
    // A fill comes first, even on the white texture, because only the filled program can cut the
    // shape. Otherwise the white texture stands for a plain colour and needs no lookup.
    const GlProgram& program = fill != 0 ? filled_ : texture == textures_.White() ? solid_ : plain_;
    program.Use();
    // Uniforms belong to a program and keep their last value, so the colour is set anew for each
    // draw.
    program.Set("uColor", glm::vec4(color.r, color.g, color.b, color.a));
    if (fill != 0) {
        program.Set("uFill", fill);
        program.Set("uAmount", amount);
        program.Set("uClockwise", clockwise ? 1 : 0);
    }
    // Opaque pixels come out the same with blending or without; without, a software GL drops
    // what it had still to draw under them.
    if (opaque == blending_) {
        // The two flags being equal means the state is wrong: opaque quads want blending off,
        // others want it on. Opaque with blending on turns it off; not opaque with blending off
        // turns it on.
        blending_ = !opaque;
        blending_ ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    buffer_.Upload(vertices.data(), vertices.size() * sizeof(Vertex));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
}

// Appends the image's quads to `quads` and returns what they share: texture, colours and fill. An
// early return leaves `quads` empty, and then DrawImage has nothing to draw.
WidgetRenderer::ImageDraw WidgetRenderer::LayOut(const WidgetLayout::Entry& entry, float scale,
                                                 float shade, std::vector<ScreenQuad>& quads) {
    const Image& image = *entry.image;
    const WidgetLayout::Rect& rect = entry.rect;
    ImageDraw draw;
    if (image.color.a <= 0 || rect.size.x <= 0 || rect.size.y <= 0) return draw;
    if (image.type == Image::Type::Filled) {
        // These numbers are the cases of uFill in kFilledFragment; any method but horizontal and
        // vertical becomes the sector, and 0 means no fill.
        draw.fill = image.fillMethod == Image::FillMethod::Horizontal ? 1
                    : image.fillMethod == Image::FillMethod::Vertical ? 2
                                                                      : 3;
        if (image.fillAmount <= 0) return draw;
    }
    const Sprite* sprite = image.sprite.get();
    const bool sliced = image.type == Image::Type::Sliced && sprite;
    // The parts whose every pixel is opaque, and those of one colour; a plain colour (no
    // sprite) is both throughout. A fill's edge is neither.
    ScreenQuad whole, middle;
    draw.color = Shaded(image.color, shade);
    if (draw.fill == 0) {
        const SpriteLook* known = sprite ? &SpriteLookOf(image.sprite) : nullptr;
        const Look look = !known   ? Look{true, true, glm::vec4(1)}
                          : sliced ? known->middle
                                   : known->whole;
        ScreenQuad& part = sliced ? middle : whole;
        // The tint counts as well: an opaque sprite drawn with alpha 0.5 must not be treated as
        // hiding what lies under it.
        part.opaque = look.opaque && image.color.a >= 1;
        part.uniform = look.uniform;
        part.flat = look.flat.has_value();
        // Texel times tint, worked out once here: a red texel 1, 0, 0, 1 under a tint of 0.5, 0.5,
        // 0.5, 1 gives 0.5, 0, 0, 1.
        if (look.flat) {
            const glm::vec4 c =
                *look.flat * glm::vec4(draw.color.r, draw.color.g, draw.color.b, draw.color.a);
            draw.flatColor = {c.r, c.g, c.b, c.a};
        }
    }
    glm::vec2 texels(1, 1);
    // uv0 is the top-left of the texture region, p0 the bottom-left on screen.
    auto quad = [&](glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1, ScreenQuad kind) {
        // One quad that shrinks its texels clears the flag for the whole image, which is then
        // drawn with mipmaps.
        draw.magnified = draw.magnified && Magnified(p1 - p0, (uv1 - uv0) * texels);
        kind.min = p0;
        kind.max = p1;
        // The texture's v grows downwards and the screen's y upwards, so the bottom corner takes
        // the larger v and the top corner the smaller.
        kind.uvAtMin = {uv0.x, uv1.y};
        kind.uvAtMax = {uv1.x, uv0.y};
        quads.push_back(kind);
    };
    glm::vec2 uvMin(0, 0), uvMax(1, 1);
    if (sprite && sprite->texture && sprite->texture->Width() > 0) {
        texels = {sprite->texture->Width(), sprite->texture->Height()};
        uvMin = glm::vec2(sprite->rect.x, sprite->rect.y) / texels;
        uvMax =
            glm::vec2(sprite->rect.x + sprite->rect.width, sprite->rect.y + sprite->rect.height) /
            texels;
    }
    const glm::vec2 low = rect.min, high = rect.min + rect.size;
    if (sliced) {
        // The border keeps its size in layout units, shrunk when the widget is smaller.
        const glm::vec4 b = sprite->border;
        // Without a positive density, one texture pixel counts as one layout unit.
        const float units = sprite->pixelsPerUnit > 0 ? 1 / sprite->pixelsPerUnit : 1;
        glm::vec2 near = glm::vec2(b.x, b.y) * units, far = glm::vec2(b.z, b.w) * units;
        const glm::vec2 total = (near + far) * scale;
        // One factor serves both axes, so corners shrink without changing shape. Borders of 8
        // pixels left and right at 2 pixels per unit are 4 units each; at scale 3 they need 24
        // pixels, so a widget 18 pixels wide gives a fit of 0.75 and borders of 9.
        const float fit = std::min({1.0f, total.x > 0 ? rect.size.x / total.x : 1.0f,
                                    total.y > 0 ? rect.size.y / total.y : 1.0f});
        const glm::vec2 nearPx = near * scale * fit, farPx = far * scale * fit;
        const float xs[4] = {low.x, low.x + nearPx.x, high.x - farPx.x, high.x};
        const float ys[4] = {low.y, low.y + nearPx.y, high.y - farPx.y, high.y};
        // Texture rows run top to bottom: v grows as the screen y falls.
        const float us[4] = {uvMin.x, uvMin.x + b.x / texels.x, uvMax.x - b.z / texels.x, uvMax.x};
        // Listed from the bottom of the screen up, to pair with ys: the bottom border is taken off
        // the region's largest v, the top border added to its smallest.
        const float vs[4] = {uvMax.y, uvMax.y - b.y / texels.y, uvMin.y + b.w / texels.y, uvMin.y};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                // Skips cells with no area: those of a border of 0, or the middle when the borders
                // have been shrunk to meet.
                if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                // Only the centre cell carries the look that was scanned for the middle; the eight
                // cells round it were not examined on their own.
                quad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j + 1]}, {us[i + 1], vs[j]},
                     i == 1 && j == 1 ? middle : ScreenQuad{});
            }
        }
    } else {
        quad(low, high, uvMin, uvMax, whole);
    }
    draw.texture = sprite ? textures_.Get(sprite->texture) : textures_.White();
    // Clamped for the shader, which compares it with positions and turns between 0 and 1.
    draw.amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
    draw.clockwise = image.fillClockwise;
    return draw;
}

void WidgetRenderer::DrawImage(const WidgetLayout::Entry& entry, const ImageDraw& draw,
                               const std::vector<ScreenQuad>& quads) {
    // Blended and opaque, textured and flat.
    std::vector<Vertex> lists[2][2];
    const WidgetLayout::Rect& rect = entry.rect;
    for (const ScreenQuad& q : quads) {
        // The local position is measured against the widget's full rectangle, not the quad, so a
        // fill amount means a share of the whole widget.
        auto at = [&](glm::vec2 p, glm::vec2 uv) {
            return Vertex{p, uv, (p - rect.min) / rect.size};
        };
        // From the bottom left round to the top left: a, b, c, d. The triangles a b c and a c d
        // share the diagonal.
        const Vertex a = at(q.min, q.uvAtMin),
                     b = at({q.max.x, q.min.y}, {q.uvAtMax.x, q.uvAtMin.y}),
                     c = at(q.max, q.uvAtMax),
                     d = at({q.min.x, q.max.y}, {q.uvAtMin.x, q.uvAtMax.y});
        auto& list = lists[q.opaque][q.flat];
        list.insert(list.end(), {a, b, c, a, c, d});
    }
    const Sampling sampling = draw.magnified ? Sampling::Smooth : Sampling::Mipmapped;
    // The cells of one image meet at their edges without overlapping, so drawing them by kind
    // instead of in list order leaves the picture unchanged. The flat lists can go without a fill,
    // since LayOut marks parts flat only when there is none.
    for (bool opaque : {false, true}) {
        DrawQuads(lists[opaque][false], draw.texture, draw.color, draw.fill, draw.amount,
                  draw.clockwise, opaque, sampling);
        // A part of one colour needs no texture: its colour is the texel's times the image's.
        DrawQuads(lists[opaque][true], textures_.White(), draw.flatColor, 0, 1, true, opaque,
                  sampling);
    }
}

const std::shared_ptr<const Texture2D>& WidgetRenderer::LineImage(const std::string& text,
                                                                  int pixels, bool bold) {
    // Colour is not part of the key: DrawText tints the image as it draws, so a text and its
    // shadow share one rendered line. Marking it used on every call keeps it from being forgotten
    // while it is on screen.
    Line& line = lines_[{bold, pixels, text}];
    if (!line.image)
        line.image = std::make_shared<Texture2D>(fonts_.RenderLine(text, pixels, bold));
    line.used = frame_;
    return line.image;
}

const FittedText& WidgetRenderer::Fitted(const Text& text, glm::vec2 box, float scale) {
    // Sizes are keyed in rounded screen pixels, so 14 units at scale 1.5 are stored as 21, and a
    // change of scale that alters the rounding makes a new entry.
    const auto units = [scale](float size) { return static_cast<int>(std::lround(size * scale)); };
    Fit& fit = fits_[{text.text, units(text.fontSize), text.bold, text.maxLines,
                      units(text.minFontSize), static_cast<int>(box.x), static_cast<int>(box.y)}];
    // The fitting runs only for an entry that has never been stamped. The box is keyed in whole
    // pixels, so widths of 100.2 and 100.9 share the result of whichever came first.
    if (fit.used == 0) fit.text = FitText(fonts_, text, box, scale);
    fit.used = frame_;
    return fit.text;
}

void WidgetRenderer::DrawText(const WidgetLayout::Entry& entry, float scale, float shade) {
    const Text& text = *entry.text;
    if (text.text.empty() || text.color.a <= 0 || !fonts_.Available()) return;
    const FittedText& fitted = Fitted(text, entry.rect.size, scale);
    const int pixels = fitted.pixels;
    const std::vector<std::string>& lines = fitted.lines;
    const FontLibrary::Metrics metrics = fonts_.MetricsOf(pixels, text.bold);
    const WidgetLayout::Rect& rect = entry.rect;
    // The baselines are spread evenly about the one a single line would have: three lines with a
    // skip of 20 sit 20 above it, on it and 20 below.
    const float count = static_cast<float>(lines.size());
    // Capitals and digits sit centred in the rectangle, whatever the font's descent.
    const float firstBaseline =
        rect.Centre().y - metrics.capHeight * 0.5f + (count - 1) * 0.5f * metrics.lineSkip;
    auto draw = [&](glm::vec2 offset, const Color& color) {
        for (size_t i = 0; i < lines.size(); ++i) {
            const auto& image = LineImage(lines[i], pixels, text.bold);
            // A line with no image draws nothing but still takes its place, since the height is
            // worked out from the index.
            if (image->Width() == 0) continue;
            const glm::vec2 size(image->Width(), image->Height());
            float left = rect.min.x;
            if (text.align == Text::Align::Center) left = rect.Centre().x - size.x * 0.5f;
            if (text.align == Text::Align::Right) left = rect.min.x + rect.size.x - size.x;
            // Screen y grows upwards, so each further line goes down by the skip, and the image's
            // top edge lies the ascent above its baseline.
            const float top = firstBaseline - static_cast<float>(i) * metrics.lineSkip +
                              static_cast<float>(metrics.ascent);
            // Whole pixels keep the glyphs sharp.
            const glm::vec2 p0 = glm::round(glm::vec2(left, top - size.y) + offset);
            // The image's own size is added to a rounded corner, so each texel covers exactly one
            // pixel. That is what allows Sampling::Texels below.
            const glm::vec2 p1 = p0 + size;
            const Vertex a{p0, {0, 1}, {0, 0}}, b{{p1.x, p0.y}, {1, 1}, {1, 0}},
                c{p1, {1, 0}, {1, 1}}, d{{p0.x, p1.y}, {0, 0}, {0, 1}};
            // Passed as not opaque, because the glyphs must blend with what is behind them.
            DrawQuads({a, b, c, a, c, d}, textures_.Get(image), color, 0, 1, true, false,
                      Sampling::Texels);
        }
    };
    // The shadow of every line is drawn before any line of the text itself, so no shadow falls
    // over a neighbouring line's letters. Its offset is in layout units and is scaled like the
    // sizes.
    if (text.shadowColor.a > 0) draw(text.shadowOffset * scale, Shaded(text.shadowColor, shade));
    draw({0, 0}, Shaded(text.color, shade));
}

}  // namespace platform
