#pragma once

#include <epoxy/gl.h>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace platform {

// A linked GLSL program. Needs a current GL context for its whole life.
class GlProgram {
  public:
    // Compiles and links sources without a version line: the context's version line and
    // precisions go first (GLSL 3.30 core, or GLSL ES 3.00 with high precision).
    // Throws std::runtime_error with the driver's log on failure.
    GlProgram(const char* name, const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void Use() const { glUseProgram(program_); }
    GLint Location(const char* uniform) const { return glGetUniformLocation(program_, uniform); }

    void Set(const char* uniform, int value) const;
    void Set(const char* uniform, float value) const;
    void Set(const char* uniform, const glm::vec2& value) const;
    void Set(const char* uniform, const glm::vec3& value) const;
    void Set(const char* uniform, const glm::vec4& value) const;
    void Set(const char* uniform, const glm::mat4& value) const;

  private:
    GLuint program_ = 0;
};

// A vertex array with one vertex buffer whose contents are replaced each time they are
// drawn: the streamed geometry of particles, trails and widgets.
class StreamBuffer {
  public:
    StreamBuffer();
    ~StreamBuffer();
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    // Binds the vertex array and replaces the buffer's contents.
    void Upload(const void* data, size_t bytes);
    // Float attribute `index` of `components` floats at `offset` bytes in a vertex of
    // `stride` bytes; call once after the first bind.
    void Attribute(GLuint index, int components, size_t stride, size_t offset);
    GLuint vao() const { return vao_; }

  private:
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    size_t capacity_ = 0;
};

}  // namespace platform
