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

platform::WindowOptions WindowOptionsOf(const Options& options, bool offscreen) {
    platform::WindowOptions window;
    window.width = options.screenWidth;
    window.height = options.screenHeight;
    window.fullscreen = options.fullscreen && !offscreen;
    window.hidden = offscreen;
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
            platform::Vibration::SetBackend(
                [haptics = haptics_.get()] { return haptics->Rumble(); });
        }
    }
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
    while (!stop.load() && (!options_.frames || frames < *options_.frames)) {
        const float delta = pacer.NextFrame();
        ++frames;
        if (!Frame(delta)) break;
    }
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
    session_->BeforeFrame();
    HandleEvents();
    session_->scene().Frame(delta);
    const bool going = session_->AfterFrame();
    if (fps_) fps_->Add(delta, RenderScale());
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

float GameWindow::ShowDrawnFrame() {
    if (!drawnUnshown_) return 0;
    const auto start = std::chrono::steady_clock::now();
    window_.Swap();
    drawnUnshown_ = false;
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

void GameWindow::HandleEvents() {
    for (const platform::InputEvent& event : input_.Poll(window_)) {
        switch (event.kind) {
            case platform::InputEvent::Kind::PointerDown:
                PointerDown(event.position);
                break;
            case platform::InputEvent::Kind::PointerUp:
                PointerUp(event.position);
                break;
            case platform::InputEvent::Kind::KeyDown:
            case platform::InputEvent::Kind::KeyUp:
                keyFinger_ = event.kind == platform::InputEvent::Kind::KeyDown;
                UpdateFinger();
                break;
            case platform::InputEvent::Kind::Quit:
                quit_ = true;
                break;
            case platform::InputEvent::Kind::ToggleFullscreen:
                if (!target_) window_.SetFullscreen(!window_.IsFullscreen());
                break;
            case platform::InputEvent::Kind::Resized: {
                const glm::ivec2 size = ScreenSize();
                platform::Screen::SetSize(size.x, size.y);
                break;
            }
        }
    }
}

void GameWindow::PointerDown(glm::vec2 position) {
    const auto layout = platform::WidgetLayout::Compute(session_->scene(), ScreenSize());
    if (router_.Down(layout, position)) {
        pointerFinger_ = true;
        UpdateFinger();
    }
}

void GameWindow::PointerUp(glm::vec2 position) {
    if (pointerFinger_) {
        pointerFinger_ = false;
        UpdateFinger();
    }
    const auto layout = platform::WidgetLayout::Compute(session_->scene(), ScreenSize());
    if (platform::Button* button = router_.Up(layout, position)) ClickButton(button);
}

void GameWindow::UpdateFinger() {
    const bool down = pointerFinger_ || keyFinger_;
    if (down == finger_) return;
    finger_ = down;
    session_->Press(down);
}

void GameWindow::ClickButton(platform::Button* button) {
    // Named buttons go through the session, so that the trace shows them.
    for (const auto& [name, handle] : session_->game().buttons) {
        if (handle.get() == button) {
            session_->Click(name);
            return;
        }
    }
    button->Click();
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
    if (sceneSize == size) {
        bindScreen();
        sceneRenderer_.Render(session_->scene(), size);
    } else {
        scaledScene_.Bind(sceneSize);
        sceneRenderer_.Render(session_->scene(), sceneSize);
        bindScreen();
        scaledScene_.DrawTo(size);
    }
    const auto layout = platform::WidgetLayout::Compute(session_->scene(), size);
    widgetRenderer_.Draw(layout, size, router_.Held());
    if (!target_) {
        // A software GL draws on its own threads once flushed; the frame is shown after the
        // game's next step, which runs meanwhile.
        glFlush();
        drawnUnshown_ = true;
    }
}

platform::Texture2D GameWindow::ReadFrame() const {
    if (target_) return target_->Read();
    return platform::ReadFramebuffer(window_.DrawableSize());
}
