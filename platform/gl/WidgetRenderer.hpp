#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/gl/GlProgram.hpp"
#include "platform/gl/GpuTextureCache.hpp"
#include "platform/widgets/FontLibrary.hpp"
#include "platform/widgets/WidgetLayout.hpp"

namespace platform {

// Draws a widget layout over what is in the framebuffer: images (plain, sliced, filled)
// tinted by their colour, then texts. A held button and everything on it are drawn
// darker. Needs a current OpenGL 3.3 core or ES 3.0 context.
class WidgetRenderer {
  public:
    // How much darker a held button is drawn.
    static constexpr float kHeldShade = 0.8f;

    WidgetRenderer(GpuTextureCache& textures, FontLibrary& fonts);
    ~WidgetRenderer();
    WidgetRenderer(const WidgetRenderer&) = delete;
    WidgetRenderer& operator=(const WidgetRenderer&) = delete;

    void Draw(const WidgetLayout& layout, glm::ivec2 viewport, const Button* held);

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
    // Which parts of a sprite's texture are opaque: all of it, its sliced middle.
    struct Opacity {
        std::weak_ptr<const Sprite> sprite;
        std::uint64_t revision = 0;
        bool whole = false;
        bool middle = false;
    };

    void DrawImage(const WidgetLayout::Entry& entry, float scale, float shade);
    void DrawText(const WidgetLayout::Entry& entry, float scale, float shade);
    // Opaque quads are drawn without blending; magnified ones without reading mipmaps.
    void DrawQuads(const std::vector<Vertex>& vertices, GLuint texture, const Color& color,
                   int fill, float amount, bool clockwise, bool opaque, bool magnified);
    const Opacity& OpacityOf(const std::shared_ptr<const Sprite>& sprite);
    const std::shared_ptr<const Texture2D>& LineImage(const std::string& text, int pixels,
                                                      bool bold);

    GpuTextureCache& textures_;
    FontLibrary& fonts_;
    GlProgram plain_;
    GlProgram filled_;
    GlProgram solid_;
    StreamBuffer buffer_;
    bool blending_ = true;
    GLuint magnifying_ = 0;
    std::map<std::tuple<bool, int, std::string>, Line> lines_;
    std::unordered_map<const Sprite*, Opacity> opacity_;
    long frame_ = 0;
};

}  // namespace platform
