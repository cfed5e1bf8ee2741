/*
 * Opens the SDL window with its OpenGL context and finds out whether buffer swaps can hold the
 * frame rate. The constructor works in a fixed order: video subsystem, size, window and context,
 * then the swap interval. IsSoftware and ChooseSwapInterval use the current context, so they can
 * run only once it exists. The renderer is asked for at each call, while the pacing result is
 * measured once and kept in swapsPaced_.
 */
#include "platform/window/Window.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "platform/core/Clock.hpp"
#include "platform/core/Log.hpp"

namespace platform {
namespace {

constexpr int kProbeSwaps = 6;

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}

const char* ContextName(bool gles) {
    return gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
}

// SDL uses these when it creates the window as well as the context, so they are set before each
// attempt; the reset drops what the attempt before asked for.
void SetContextAttributes(int samples, bool gles) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

// A portrait window taller than the desktop is shrunk to fit, keeping its shape.
void FitToDisplay(int& width, int& height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) return;
    // With 768 usable rows the limit is 706.56, so 540 x 960 is scaled by 0.736 to 397 x 706; with
    // 1080 rows the limit is 993.6 and the size stays.
    const double limit = usable.h * 0.92;
    if (height <= limit) return;
    const double scale = limit / height;
    width = std::max(1, static_cast<int>(width * scale));
    height = std::max(1, static_cast<int>(height * scale));
}

}  // namespace

Window::Window(const WindowOptions& options) : gles_(options.gles) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) Fail("cannot open the display");
    int width = options.width, height = options.height;
    if (!options.hidden && !options.fullscreen) FitToDisplay(width, height);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Multisampling is a nicety: without a driver that offers it, or on software GL where
    // it would double the frame time, go on without.
    for (int samples : {options.samples, 0}) {
        SetContextAttributes(samples, gles_);
        window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (window_) context_ = SDL_GL_CreateContext(window_);
        // With 4 samples on a software renderer the first round succeeds, is torn down below, and
        // the second starts over with 0. The round with 0 is final whatever it gave.
        if (samples == 0 || (context_ && !IsSoftware())) break;
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        context_ = nullptr;
        window_ = nullptr;
    }
    if (!window_ || !context_) {
        // The reason is read before the window goes, since later SDL calls may replace the error
        // text. The destructor does not run when a constructor throws, so the window is released
        // here.
        std::string reason = std::string("cannot create a window with ") + ContextName(gles_) +
                             ": " + SDL_GetError();
        if (window_) SDL_DestroyWindow(window_);
        throw std::runtime_error(reason);
    }
    SDL_GL_MakeCurrent(window_, context_);
    if (options.hidden) {
        SDL_GL_SetSwapInterval(0);
    } else {
        const int rate = Application::targetFrameRate();
        ChooseSwapInterval(rate > 0 ? rate : 60);
    }
    Log::Info(LogCategory::Render,
              std::string(ContextName(gles_)) + " context: " +
                  reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
                  reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

Window::~Window() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    // SDL's video stays up until the process ends: closing it would unload the GL driver,
    // whose last allocations would then read as leaks, and a later window would pay for
    // opening the display again.
}

void Window::ChooseSwapInterval(int targetFrameRate) {
    SDL_DisplayMode mode;
    int refresh = 0;
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0) refresh = mode.refresh_rate;
    // Whole refreshes per frame: 144 Hz at a target of 60 gives 2.4, so 2, or 72 frames a second.
    // The floor of 1 matters for slow displays, since 0 would switch waiting off.
    const int interval =
        refresh > 0 ? std::max(1, static_cast<int>(std::lround(1.0 * refresh / targetFrameRate)))
                    : 1;
    if (SDL_GL_SetSwapInterval(interval) == 0) {
        // Some drivers (a virtual X server, software GL) accept an interval and never wait.
        using Clock = std::chrono::steady_clock;
        glClearColor(0, 0, 0, 1);
        Swap();
        const auto start = Clock::now();
        for (int i = 0; i < kProbeSwaps; ++i) {
            glClear(GL_COLOR_BUFFER_BIT);
            Swap();
        }
        const double perSwap =
            std::chrono::duration<double>(Clock::now() - start).count() / kProbeSwaps;
        // At a target of 60 a swap must average 13.3 ms or more: 144 Hz with interval 2 takes 13.9
        // ms and passes, while swaps that return at once fail and get interval 0 below.
        swapsPaced_ = perSwap >= 0.8 / targetFrameRate;
    }
    if (!swapsPaced_) SDL_GL_SetSwapInterval(0);
}

bool Window::IsSoftware() const {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = renderer ? renderer : "";
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software"}) {
        if (name.find(software) != std::string::npos) return true;
    }
    return false;
}

glm::ivec2 Window::DrawableSize() const {
    glm::ivec2 size;
    SDL_GL_GetDrawableSize(window_, &size.x, &size.y);
    return size;
}

glm::ivec2 Window::Size() const {
    glm::ivec2 size;
    SDL_GetWindowSize(window_, &size.x, &size.y);
    return size;
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

void Window::SetFullscreen(bool fullscreen) {
    SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Window::IsFullscreen() const {
    // This flag contains the SDL_WINDOW_FULLSCREEN bit, so either kind of fullscreen counts.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

}  // namespace platform
