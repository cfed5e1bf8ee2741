#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/ringfall/FpsCounter.hpp"
#include "app/ringfall/GameSession.hpp"
#include "app/ringfall/Options.hpp"
#include "platform/gl/GpuTextureCache.hpp"
#include "platform/gl/RenderTarget.hpp"
#include "platform/gl/ScaledScene.hpp"
#include "platform/gl/SceneRenderer.hpp"
#include "platform/gl/WidgetRenderer.hpp"
#include "platform/render/RenderScaleGovernor.hpp"
#include "platform/widgets/FontLibrary.hpp"
#include "platform/window/Haptics.hpp"
#include "platform/window/InputEvents.hpp"
#include "platform/window/Window.hpp"

// The game on screen: the window, the renderers of the session's scene and its widgets,
// and the input, which the session routes. A mouse button, a touch, the space bar or a game
// controller's south button is the finger; on a button, a release over the same button
// clicks it. Escape or the start button pauses and resumes; so does the window's focus,
// going. While the game is paused nothing moves: the window draws only when something
// changes and otherwise waits for events.
//
// For screenshots (and tests) the window stays hidden and frames are drawn off screen at
// the screen size the options give.
//
// The 3D scene may be drawn at a fraction of the window's width and height and stretched
// over it, under the screens, which are drawn at full size: a fixed fraction, or one that the
// render scale governor chooses from the frames' times (by default in a visible window).
class GameWindow {
  public:
    // Opens the window and sets the screen size the game reads; before the session starts.
    // An off-screen game window stays hidden and draws at the options' size.
    GameWindow(const Options& options, bool offscreen);
    ~GameWindow();

    // Draws this session's scene from now on.
    void Attach(GameSession& session);
    // Real-time frames paced at the target frame rate until Escape, the window closing,
    // stop, the frame limit or the session's level limit. Returns the frames run.
    long Play(const std::atomic<bool>& stop);
    // Frames of exactly 1/60 s drawn off screen; writes the last one to `file` as a PNG.
    long Screenshot(const std::filesystem::path& file, long frames, const std::atomic<bool>& stop);

    // One frame of `delta` seconds: events, the session's frame, showing the frame drawn
    // last time, drawing this one. False once the game should end.
    bool Frame(float delta);
    // The last frame drawn off screen (hidden windows only).
    platform::Texture2D ReadFrame() const;
    glm::ivec2 ScreenSize() const;
    // The share of the screen's width and height the 3D scene is drawn at this frame.
    float RenderScale() const;
    platform::Window& window() { return window_; }

  private:
    void HandleEvents();
    // A frame of the paused game: waits a while for an event, then draws if anything
    // changed. False once the game should end.
    bool PausedFrame();
    // Draws the frame and hands it to GL; the next frame shows it.
    void Draw();
    // Swaps in the frame that Draw left, if any; the seconds the swap took.
    float ShowDrawnFrame();

    Options options_;
    platform::Window window_;
    std::unique_ptr<platform::Haptics> haptics_;
    GameSession* session_ = nullptr;
    platform::GpuTextureCache textures_;
    platform::FontLibrary fonts_;
    platform::SceneRenderer sceneRenderer_;
    platform::WidgetRenderer widgetRenderer_;
    std::unique_ptr<platform::RenderTarget> target_;
    platform::ScaledScene scaledScene_;
    std::optional<platform::RenderScaleGovernor> governor_;
    float fixedScale_ = 1;
    std::optional<FpsCounter> fps_;
    platform::InputEvents input_;
    bool quit_ = false;
    // Something on screen changed while the game is paused.
    bool redraw_ = false;
    bool drawnUnshown_ = false;
};
