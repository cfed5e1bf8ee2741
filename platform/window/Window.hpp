#pragma once

#include <SDL.h>

#include <glm/vec2.hpp>
#include <string>

namespace platform {

struct WindowOptions {
    std::string title = "Ringfall";
    int width = 540;  // window size in screen coordinates
    int height = 960;
    bool fullscreen = false;
    bool hidden = false;  // for runs that draw off screen only
    int samples = 4;      // multisampling of the window's framebuffer (not on software GL)
    bool gles = false;    // an OpenGL ES 3.0 context instead of OpenGL 3.3 core
};

// The game's window with its OpenGL 3.3 core or OpenGL ES 3.0 context, current on the
// calling thread for the window's life. Swaps wait for the display's refresh where the
// driver does that.
class Window {
  public:
    // Throws std::runtime_error with SDL's reason when there is no display or no context of
    // the kind asked for.
    explicit Window(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The framebuffer's size in pixels (larger than the window's on high-density screens).
    glm::ivec2 DrawableSize() const;
    // The window's size in screen coordinates, which mouse positions use.
    glm::ivec2 Size() const;
    void Swap();
    void SetFullscreen(bool fullscreen);
    bool IsFullscreen() const;
    // True when swaps hold the frame rate at the target by themselves; decided once, at
    // creation, by timing a few swaps.
    bool SwapsArePaced() const { return swapsPaced_; }
    // True when the context draws on the CPU (Mesa's llvmpipe and kin).
    bool IsSoftware() const;
    bool IsGles() const { return gles_; }
    SDL_Window* handle() const { return window_; }

  private:
    void ChooseSwapInterval(int targetFrameRate);

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool swapsPaced_ = false;
    bool gles_ = false;
};

}  // namespace platform
