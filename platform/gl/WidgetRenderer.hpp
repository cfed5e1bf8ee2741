#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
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

    void DrawImage(const WidgetLayout::Entry& entry, float scale, float shade);
    void DrawText(const WidgetLayout::Entry& entry, float scale, float shade);
    void DrawQuads(const std::vector<Vertex>& vertices, GLuint texture, const Color& color,
                   int fill, float amount, bool clockwise);
    const std::shared_ptr<const Texture2D>& LineImage(const std::string& text, int pixels,
                                                      bool bold);

    GpuTextureCache& textures_;
    FontLibrary& fonts_;
    GlProgram program_;
    StreamBuffer buffer_;
    std::map<std::tuple<bool, int, std::string>, Line> lines_;
    long frame_ = 0;
};

}  // namespace platform
