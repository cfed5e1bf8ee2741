#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/render/Texture2D.hpp"

namespace platform {

// GL copies of CPU textures, uploaded on first use and again after the texture changes;
// a copy goes once its texture is gone. Needs a current GL context.
class GpuTextureCache {
  public:
    GpuTextureCache();
    ~GpuTextureCache();
    GpuTextureCache(const GpuTextureCache&) = delete;
    GpuTextureCache& operator=(const GpuTextureCache&) = delete;

    // The texture's GL name; the 1 x 1 white texture for none.
    GLuint Get(const std::shared_ptr<const Texture2D>& texture);
    GLuint White() const { return white_; }
    // Deletes the copies of textures that no longer exist.
    void Prune();

  private:
    struct Entry {
        std::weak_ptr<const Texture2D> source;
        std::uint64_t revision = 0;
        GLuint name = 0;
        int width = 0;
        int height = 0;
    };
    std::unordered_map<const Texture2D*, Entry> entries_;
    GLuint white_ = 0;
};

// Creates a GL texture from RGBA8 pixels in rows top to bottom, so that texture
// coordinate v = 0 is the top row. Smooth filtering with mipmaps, clamped at the edges.
GLuint UploadTexture(const Texture2D& texture, GLuint existing = 0);
// Writes new pixels of the same size into a texture made by UploadTexture. A texture that
// changes often (a video's) is left without mipmaps: building them on every picture costs more
// than the picture, and smooth filtering of the one level serves.
void UpdateTexturePixels(const Texture2D& texture, GLuint name);

}  // namespace platform
