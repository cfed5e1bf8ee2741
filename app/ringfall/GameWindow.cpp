/*
 * Shows the game in a window or draws it off screen, and passes window events to the session as
 * input. Frame runs the session's steps around the scene's frame, swaps in the picture drawn the
 * time before and draws the new one, so the display runs one picture behind. Play chooses between
 * Frame and PausedFrame, while Screenshot runs frames of fixed length and saves the last. Attach
 * has to come before any of these, as they work on the attached session.
 */
#include "app/ringfall/GameWindow.hpp"

#include <chrono>
#include <cmath>
#include <string>

#include "platform/core/Clock.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/MainLoop.hpp"
#include "platform/image/ImageEncoder.hpp"
#include "platform/services/Screen.hpp"
#include "platform/services/Vibration.hpp"
#include "platform/widgets/WidgetLayout.hpp"
#include "platform/window/FramePacer.hpp"

namespace {

constexpr int kSamples = 4;
// How long a paused window sleeps when no event comes: short enough to notice a stop.
constexpr int kPausedWaitMs = 100;
using Source = platform::InputRouter::Source;

platform::WindowOptions WindowOptionsOf(const Options& options, bool offscreen) {
    platform::WindowOptions window;
    window.width = options.screenWidth;
    window.height = options.screenHeight;
    window.fullscreen = options.fullscreen && !offscreen;
    window.hidden = offscreen;
    // Off screen the render target does the multisampling, so the hidden window needs none.
    window.samples = offscreen ? 0 : kSamples;
    window.gles = options.gles;
    return window;
}

}  // namespace

GameWindow::GameWindow(const Options& options, bool offscreen)
    : options_(options),
      window_(WindowOptionsOf(options, offscreen)),
      sceneRenderer_(textures_),
      widgetRenderer_(textures_, fonts_) {
    // Off screen the picture is the same at every run, unless asked otherwise.
    const bool automatic = options.renderScaleGiven ? !options.renderScale : !offscreen;
    if (automatic) {
        const int rate = platform::Application::targetFrameRate();
        // The governor gets the time budget of one frame in seconds; a target rate of zero or
        // below counts as 60, which makes about 0.0167.
        governor_.emplace(1.0f / static_cast<float>(rate > 0 ? rate : 60));
    } else {
        fixedScale_ = options.renderScale.value_or(1.0f);
    }
    if (offscreen) {
        target_ = std::make_unique<platform::RenderTarget>(
            glm::ivec2(options.screenWidth, options.screenHeight), kSamples);
    } else {
        haptics_ = std::make_unique<platform::Haptics>();
        if (haptics_->HasDevice()) {
            // The backend holds a plain pointer to haptics_, which is why the destructor takes it
            // off again before the members go.
            platform::Vibration::SetBackend(
                [haptics = haptics_.get()] { return haptics->Rumble(); });
        }
    }
    // Read from the target or the window rather than the options, since the drawable size in
    // pixels can differ from the size asked for.
    const glm::ivec2 size = ScreenSize();
    platform::Screen::SetSize(size.x, size.y);
}

GameWindow::~GameWindow() {
    if (haptics_ && haptics_->HasDevice()) platform::Vibration::SetBackend(nullptr);
}

void GameWindow::Attach(GameSession& session) {
    session_ = &session;
    if (options_.showFps) fps_.emplace(session.scene());
}

glm::ivec2 GameWindow::ScreenSize() const {
    return target_ ? target_->size() : window_.DrawableSize();
}

float GameWindow::RenderScale() const {
    return governor_ ? governor_->Scale() : fixedScale_;
}

long GameWindow::Play(const std::atomic<bool>& stop) {
    platform::FramePacer pacer(window_.SwapsArePaced());
    long frames = 0;
    // Paused rounds count towards the frame limit as well, and so does the round that ends the
    // loop.
    while (!stop.load() && (!options_.frames || frames < *options_.frames)) {
        ++frames;
        if (session_->Paused()) {
            if (!PausedFrame()) break;
            // The time spent paused is no frame's: play goes on from where it stood.
            if (!session_->Paused()) pacer.Restart();
            continue;
        }
        if (!Frame(pacer.NextFrame())) break;
    }
    // The last picture drawn is still waiting for its swap when the loop ends.
    ShowDrawnFrame();
    return frames;
}

long GameWindow::Screenshot(const std::filesystem::path& file, long frames,
                            const std::atomic<bool>& stop) {
    long done = 0;
    while (done < frames && !stop.load()) {
        ++done;
        if (!Frame(platform::MainLoop::kHeadlessFrameTime)) break;
    }
    platform::WritePng(ReadFrame(), file);
    return done;
}

bool GameWindow::Frame(float delta) {
    const auto start = std::chrono::steady_clock::now();
    // Script and bot act before the window's events, and both before the scene's frame, so input
    // of either kind takes effect in this same frame.
    session_->BeforeFrame();
    HandleEvents();
    session_->scene().Frame(delta);
    const bool going = session_->AfterFrame();
    if (fps_) fps_->Add(delta, RenderScale());
    // The swap comes after the game's step, which gives a software GL that time to finish drawing,
    // and before Draw, which starts the next picture.
    const float swap = ShowDrawnFrame();
    Draw();
    if (governor_) {
        // A swap that waits for the display says nothing of the frame's work; one that does
        // not wait holds the software rasteriser's part of it.
        const float work =
            std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count() -
            (window_.SwapsArePaced() ? swap : 0.0f);
        const float before = governor_->Scale();
        governor_->Add(work);
        if (governor_->Scale() != before) {
            platform::Log::Info("render scale " +
                                std::to_string(std::lround(governor_->Scale() * 100)) + " %");
        }
    }
    return going && !quit_;
}

bool GameWindow::PausedFrame() {
    // With a null event SDL only waits and leaves the event in the queue, where HandleEvents then
    // finds it.
    SDL_WaitEventTimeout(nullptr, kPausedWaitMs);
    // The session's steps run without the scene's frame, so scripts and services go on while the
    // game stands still.
    session_->BeforeFrame();
    HandleEvents();
    const bool going = session_->AfterFrame();
    // Puts up the picture left from the last running frame, even if nothing needs redrawing.
    ShowDrawnFrame();
    if (redraw_ || !session_->Paused()) {
        redraw_ = false;
        Draw();
        // Swapped at once, because the next round may first sleep for the whole wait and the
        // change would show late.
        ShowDrawnFrame();
    }
    return going && !quit_;
}

float GameWindow::ShowDrawnFrame() {
    // Off screen the flag is never set, so nothing is swapped and the time is 0.
    if (!drawnUnshown_) return 0;
    const auto start = std::chrono::steady_clock::now();
    window_.Swap();
    drawnUnshown_ = false;
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

void GameWindow::HandleEvents() {
    const bool paused = session_->Paused();
    for (const platform::InputEvent& event : input_.Poll(window_)) {
        using Kind = platform::InputEvent::Kind;
        switch (event.kind) {
            case Kind::PointerDown:
                session_->PointerDown(event.position);
                break;
            case Kind::PointerUp:
                session_->PointerUp(event.position);
                break;
            case Kind::KeyDown:
            case Kind::KeyUp:
                // Down and up share a branch; the comparison yields true for the press and false
                // for the release.
                session_->Hold(Source::Key, event.kind == Kind::KeyDown);
                break;
            case Kind::GamepadDown:
            case Kind::GamepadUp:
                session_->Hold(Source::Gamepad, event.kind == Kind::GamepadDown);
                break;
            case Kind::Pause:
                session_->TogglePause();
                break;
            case Kind::FocusLost:
                session_->FocusLost();
                break;
            case Kind::FocusGained:
            // Neither needs an action of its own: regaining focus does not resume, and an exposed
            // window is repainted through the redraw flag below.
            case Kind::Exposed:
                break;
            case Kind::Quit:
                quit_ = true;
                break;
            case Kind::ToggleFullscreen:
                if (!target_) window_.SetFullscreen(!window_.IsFullscreen());
                break;
            case Kind::Resized: {
                const glm::ivec2 size = ScreenSize();
                // Keeps the size the game reads in step with the drawable, as the constructor did
                // at the start.
                platform::Screen::SetSize(size.x, size.y);
                break;
            }
        }
        // Any event may change what shows: a button held, the card, the size.
        redraw_ = true;
    }
    if (session_->Paused() != paused) redraw_ = true;
}

void GameWindow::Draw() {
    const glm::ivec2 size = ScreenSize();
    auto bindScreen = [this] {
        if (target_) {
            target_->Bind();
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
    };
    const glm::ivec2 sceneSize = platform::ScaledSize(size, RenderScale());
    // At full scale the scene goes straight to the screen, saving the intermediate picture and the
    // stretch.
    if (sceneSize == size) {
        bindScreen();
        sceneRenderer_.Render(session_->scene(), size);
    } else {
        scaledScene_.Bind(sceneSize);
        sceneRenderer_.Render(session_->scene(), sceneSize);
        // The scaled scene has bound its own framebuffer, so the screen must be bound again before
        // stretching onto it.
        bindScreen();
        scaledScene_.DrawTo(size);
    }
    // Computed from the full size and drawn last, so the widgets lie over the scene and stay sharp
    // at any render scale.
    const auto layout = platform::WidgetLayout::Compute(session_->scene(), size);
    widgetRenderer_.Draw(layout, size, session_->HeldButton());
    if (!target_) {
        // A software GL draws on its own threads once flushed; the frame is shown after the
        // game's next step, which runs meanwhile.
        glFlush();
        drawnUnshown_ = true;
    }
}

platform::Texture2D GameWindow::ReadFrame() const {
    if (target_) return target_->Read();
    // Without a target this reads the window's framebuffer, at the drawable size.
    return platform::ReadFramebuffer(window_.DrawableSize());
}
