/*
 * Keeps one GL texture per live Texture2D and refreshes it when the texture's revision changes.
 * Get chooses between a full upload, which rebuilds storage and mipmaps, and a cheaper overwrite
 * of the pixels when the size is unchanged. Entries hold weak pointers, so Prune can delete the GL
 * textures whose source has died.
 */
#include "platform/gl/GpuTextureCache.hpp"

namespace platform {

GLuint UploadTexture(const Texture2D& texture, GLuint existing) {
    GLuint name = existing;
    if (name == 0) glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A null pointer still allocates storage of the right size, with undefined contents.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.Width(), texture.Height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture.Pixels().empty() ? nullptr : texture.Pixels().data());
    // UpdateTexturePixels lowers this to 0, which would stop mipmap generation at the base level
    // when a name is reused.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);  // GL's default
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

// The name must already have storage of exactly this size, and the pixels must not be empty.
void UpdateTexturePixels(const Texture2D& texture, GLuint name) {
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.Width(), texture.Height(), GL_RGBA,
                    GL_UNSIGNED_BYTE, texture.Pixels().data());
    // The smaller mipmap levels still show the old pixels, so sampling is confined to level 0. The
    // texture stays without mipmaps until its next full upload.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
}

GpuTextureCache::GpuTextureCache() {
    Texture2D white(1, 1);
    white.Assign(1, 1, {255, 255, 255, 255});
    white_ = UploadTexture(white);
}

GpuTextureCache::~GpuTextureCache() {
    for (auto& [key, entry] : entries_) glDeleteTextures(1, &entry.name);
    glDeleteTextures(1, &white_);
}

GLuint GpuTextureCache::Get(const std::shared_ptr<const Texture2D>& texture) {
    // White leaves the vertex colour unchanged when multiplied in, so callers need no special case
    // for a missing texture. The cache owns the returned name.
    if (!texture || texture->Width() == 0 || texture->Height() == 0) return white_;
    Entry& entry = entries_[texture.get()];
    // The address may belong to a new texture after the old one died.
    const bool stale = entry.source.expired() || entry.source.lock() != texture;
    if (entry.name == 0 || stale || entry.revision != texture->Revision()) {
        const bool sameSize = entry.width == texture->Width() && entry.height == texture->Height();
        if (entry.name != 0 && !stale && sameSize && !texture->Pixels().empty()) {
            UpdateTexturePixels(*texture, entry.name);
        } else {
            // Passing the old name reuses the GL object even for a different texture; 0 creates a
            // new one.
            entry.name = UploadTexture(*texture, entry.name);
        }
        entry.source = texture;
        entry.revision = texture->Revision();
        entry.width = texture->Width();
        entry.height = texture->Height();
    }
    return entry.name;
}

void GpuTextureCache::Prune() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.name);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
