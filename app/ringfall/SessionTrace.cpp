/*
 * Connects the sources of a run's events to one trace and disconnects them again. Install pairs
 * each observer it sets with a removal pushed onto a list, which the destructor runs. The
 * observers hold this object's address, and some are set on platform-wide state that outlives it,
 * so none may stay behind. Windows are not observed: WindowsChanged has to be called repeatedly,
 * and compares their visibility with what it last saw.
 */
#include "app/ringfall/SessionTrace.hpp"

#include <memory>

#include "platform/audio/SoundSource.hpp"
#include "platform/services/AdActivity.hpp"
#include "platform/services/DesktopUrlOpener.hpp"
#include "platform/services/HeadlessUrlOpener.hpp"
#include "platform/services/Vibration.hpp"
#include "ui/UIManager.hpp"

using platform::Json;

SessionTrace::SessionTrace(const Options& options, platform::Preferences& preferences,
                           GameServices& services, platform::Scene& scene, const GameScene& game)
    : game_(game) {
    // Opening the file can throw, so it comes before any observer is installed: the destructor
    // does not run for an object whose constructor failed. Without a file the observers are
    // installed all the same, and their writes do nothing.
    if (!options.traceFile.empty()) trace_ = Trace(options.traceFile);
    // The clock keeps a reference to the scene, so the scene must outlive the last write.
    trace_.SetClock([&scene] { return scene.clock().time(); });
    Install(options, preferences, services, scene);
}

SessionTrace::~SessionTrace() {
    // Last installed goes first, so the hub's listeners are dropped before the observers of the
    // services and the platform.
    for (auto removal = removals_.rbegin(); removal != removals_.rend(); ++removal) (*removal)();
}

void SessionTrace::Install(const Options& options, platform::Preferences& preferences,
                           GameServices& services, platform::Scene& scene) {
    preferences.SetWriteObserver([this](const std::string& key, const std::string& value) {
        trace_.Write("prefs", Json{{"key", key}, {"value", value}});
    });
    removals_.push_back([&preferences] { preferences.SetWriteObserver(nullptr); });

    platform::Vibration::SetObserver([this] { trace_.Write("vibrate"); });
    removals_.push_back([] { platform::Vibration::SetObserver(nullptr); });

    // Only a player at a real window gets a browser; other runs report the link.
    if (options.headless || !options.screenshotFile.empty()) {
        platform::UrlOpener::SetCurrent(
            std::make_unique<platform::HeadlessUrlOpener>([this](const std::string& url) {
                trace_.Write("open_url", Json{{"url", url}});
            }));
    } else {
        platform::UrlOpener::SetCurrent(std::make_unique<platform::DesktopUrlOpener>());
    }
    // The opener is replaced because the headless one above calls back into this object; the new
    // one has no such callback.
    removals_.push_back(
        [] { platform::UrlOpener::SetCurrent(std::make_unique<platform::HeadlessUrlOpener>()); });

    platform::AdActivity::SetObserver([this](const platform::AdActivity& activity) {
        trace_.Write("ad", Json{{"format", platform::AdFormatName(activity.format)},
                                {"network", activity.network},
                                {"placement", activity.placement},
                                {"outcome", activity.what}});
    });
    removals_.push_back([] { platform::AdActivity::SetObserver(nullptr); });

    services.analytics().SetObserver([this](const std::string& name) {
        trace_.Write("analytics", Json{{"name", name}});
    });
    services.SetRatePromptObserver([this](const std::vector<std::string>& texts) {
        // Only the first text is traced, and the list must not be empty.
        trace_.Write("rate_prompt", Json{{"title", texts.front()}});
    });
    removals_.push_back([&services] {
        services.analytics().SetObserver(nullptr);
        services.SetRatePromptObserver(nullptr);
    });

    const auto device = scene.Service<platform::AudioService>().device();
    if (device) {
        device->SetStartObserver([this](const platform::AudioStartEvent& event) {
            trace_.Write("sound", Json{{"name", event.source},
                                       {"pitch", static_cast<double>(event.pitch)},
                                       {"delay", event.delay}});
        });
        // The removal keeps its own copy of the device pointer, so it does not have to ask the
        // scene for the service again.
        removals_.push_back([device] { device->SetStartObserver(nullptr); });
    }

    events_.emplace(trace_, scene.Service<GameEvents>());
    removals_.push_back([this] { events_.reset(); });
}

void SessionTrace::WindowsChanged() {
    UIManager* ui = game_.ui;
    // All three flags begin as false, so the first call writes only the windows that are visible.
    // A menu seen as visible, visible, hidden gives two lines, true and then false; one that opens
    // and closes between two calls gives none.
    auto report = [&](bool& shown, bool visible, const char* screen, const Json& extra) {
        if (visible == shown) return;
        shown = visible;
        Json fields{{"screen", screen}, {"visible", visible}};
        fields.update(extra);
        trace_.Write("show", fields);
    };
    report(shownMenu_, ui->m_mainMenu->IsVisible(), "main_menu", Json::object());
    // A missing continue button counts as not offered. The value is read at every call but written
    // only when the window's visibility changes.
    const bool offered =
        ui->m_wndGameOver->continueBtn && ui->m_wndGameOver->continueBtn->activeSelf();
    report(shownOver_, ui->m_wndGameOver->IsVisible(), "game_over",
           Json{{"continue_offered", offered}});
    const std::string text =
        ui->m_wndGameWin->txtComplete ? ui->m_wndGameWin->txtComplete->text : "";
    report(shownWin_, ui->m_wndGameWin->IsVisible(), "win", Json{{"text", text}});
}
