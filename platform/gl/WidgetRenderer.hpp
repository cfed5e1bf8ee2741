#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/gl/GlProgram.hpp"
#include "platform/gl/GpuTextureCache.hpp"
#include "platform/gl/HiddenQuads.hpp"
#include "platform/widgets/FontLibrary.hpp"
#include "platform/widgets/TextFit.hpp"
#include "platform/widgets/WidgetLayout.hpp"

namespace platform {

// Draws a widget layout over what is in the framebuffer: images (plain, sliced, filled)
// tinted by their colour, then texts. A held button and everything on it are drawn
// darker. What later opaque images hide is left out. Needs a current OpenGL 3.3 core or ES 3.0
// context.
class WidgetRenderer {
  public:
    // How much darker a held button is drawn.
    static constexpr float kHeldShade = 0.8f;

    WidgetRenderer(GpuTextureCache& textures, FontLibrary& fonts);
    ~WidgetRenderer();
    WidgetRenderer(const WidgetRenderer&) = delete;
    WidgetRenderer& operator=(const WidgetRenderer&) = delete;

    void Draw(const WidgetLayout& layout, glm::ivec2 viewport, const Button* held);

    // What the pixels of a texture region are like: fully opaque, all of one colour, and that
    // colour when each of its channels is 0 or 1.
    struct Look {
        bool opaque = false;
        bool uniform = false;
        std::optional<glm::vec4> flat;
    };

  private:
    struct Vertex {
        glm::vec2 position;
        glm::vec2 uv;
        glm::vec2 local;  // 0..1 across the widget's rectangle, for filling
    };
    struct Line {
        std::shared_ptr<const Texture2D> image;
        long used = 0;
    };
    struct Fit {
        FittedText text;
        long used = 0;
    };
    // What a text, its size, its fitting and its box give.
    using FitKey = std::tuple<std::string, int, bool, int, int, int, int>;
    // What a sprite's texture is like: all of it, its sliced middle.
    struct SpriteLook {
        std::weak_ptr<const Sprite> sprite;
        std::uint64_t revision = 0;
        Look whole;
        Look middle;
    };
    // How a texture is read: through its mipmaps, smoothly from its largest level, texel by
    // texel.
    enum class Sampling { Mipmapped, Smooth, Texels };
    // How an image's quads are drawn.
    struct ImageDraw {
        GLuint texture = 0;
        Color color;
        Color flatColor;  // of the part of one colour, if any
        int fill = 0;
        float amount = 1;
        bool clockwise = true;
        bool magnified = true;
    };

    // The image's quads on screen, and how to draw them.
    ImageDraw LayOut(const WidgetLayout::Entry& entry, float scale, float shade,
                     std::vector<ScreenQuad>& quads);
    void DrawImage(const WidgetLayout::Entry& entry, const ImageDraw& draw,
                   const std::vector<ScreenQuad>& quads);
    void DrawText(const WidgetLayout::Entry& entry, float scale, float shade);
    // Opaque quads are drawn without blending.
    void DrawQuads(const std::vector<Vertex>& vertices, GLuint texture, const Color& color,
                   int fill, float amount, bool clockwise, bool opaque, Sampling sampling);
    const SpriteLook& SpriteLookOf(const std::shared_ptr<const Sprite>& sprite);
    const std::shared_ptr<const Texture2D>& LineImage(const std::string& text, int pixels,
                                                      bool bold);
    // The text laid out for its box; measured once while it stays the same.
    const FittedText& Fitted(const Text& text, glm::vec2 box, float scale);

    GpuTextureCache& textures_;
    FontLibrary& fonts_;
    GlProgram plain_;
    GlProgram filled_;
    GlProgram solid_;
    StreamBuffer buffer_;
    bool blending_ = true;
    GLuint smooth_ = 0;
    GLuint texels_ = 0;
    std::map<std::tuple<bool, int, std::string>, Line> lines_;
    std::map<FitKey, Fit> fits_;
    std::unordered_map<const Sprite*, SpriteLook> looks_;
    std::vector<std::vector<ScreenQuad>> quads_;  // kept from frame to frame for their memory
    long frame_ = 0;
};

}  // namespace platform
