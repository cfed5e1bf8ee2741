/*
 * Builds shader programs from one source for desktop GL and GL ES, and streams vertex data into a
 * buffer that is refilled for each draw. A program compiles both stages, links them and then lets
 * the shader objects go; a failure at any of these steps frees what was made and throws with the
 * driver's log. A stream buffer's attributes are described once, and Upload then replaces the data
 * beneath them without touching that layout.
 */
#include "platform/gl/GlProgram.hpp"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {
namespace {

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
            : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed char, so an empty log still reads as a terminated string.
    std::vector<char> text(static_cast<size_t>(std::max(length, 1)));
    program ? glGetProgramInfoLog(object, length, nullptr, text.data())
            : glGetShaderInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}

// The one source of every shader goes to either context: only its first lines differ.
const char* Prologue() {
    if (epoxy_is_desktop_gl()) return "#version 330 core\n";
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

GLuint Compile(const char* name, GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    // GL joins the parts in order, which puts the version line first, as GLSL requires. The null
    // lengths below mean both strings are zero-terminated.
    const char* parts[] = {Prologue(), source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The log belongs to the shader and must be read before the shader is deleted.
        std::string log = InfoLog(shader, false);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader ") + name + ": " + log);
    }
    return shader;
}

}  // namespace

GlProgram::GlProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
    GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = 0;
    try {
        fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the vertex shader has to be
        // released here.
        glDeleteShader(vertex);
        throw;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    // Only marks the shaders for deletion: they stay alive while attached and go with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        std::string log = InfoLog(program_, true);
        glDeleteProgram(program_);
        throw std::runtime_error(std::string("program ") + name + ": " + log);
    }
}

GlProgram::~GlProgram() {
    glDeleteProgram(program_);
}

// Like the other overloads, this writes to the program in use, so Use() must come first. A name
// the linked program does not have gives location -1, which GL silently ignores.
void GlProgram::Set(const char* uniform, int value) const {
    glUniform1i(Location(uniform), value);
}
void GlProgram::Set(const char* uniform, float value) const {
    glUniform1f(Location(uniform), value);
}
void GlProgram::Set(const char* uniform, const glm::vec2& value) const {
    glUniform2fv(Location(uniform), 1, glm::value_ptr(value));
}
void GlProgram::Set(const char* uniform, const glm::vec3& value) const {
    glUniform3fv(Location(uniform), 1, glm::value_ptr(value));
}
void GlProgram::Set(const char* uniform, const glm::vec4& value) const {
    glUniform4fv(Location(uniform), 1, glm::value_ptr(value));
}
void GlProgram::Set(const char* uniform, const glm::mat4& value) const {
    // GL_FALSE means no transpose: glm already stores matrices by column, as GL expects.
    glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(value));
}

StreamBuffer::StreamBuffer() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
}

StreamBuffer::~StreamBuffer() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void StreamBuffer::Upload(const void* data, size_t bytes) {
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Grows at least twofold, so slowly rising sizes do not change the capacity each time: from
    // 1000 bytes, a request for 1200 gives 2000 and one for 5000 gives 5000. It never shrinks.
    if (bytes > capacity_) capacity_ = std::max(bytes, capacity_ * 2);
    // A fresh store each time (orphaning): the driver may still read the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

void StreamBuffer::Attribute(GLuint index, int components, size_t stride, size_t offset) {
    glBindVertexArray(vao_);
    // glVertexAttribPointer records the buffer bound at this moment in the vertex array. Upload
    // keeps the same buffer name when it renews the store, so the attributes stay valid.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(offset));
}

}  // namespace platform
