// The game's session as the program runs it, headless, with its input routed to what the
// player sees: holds kept from a covered game, and a pause in which the game stands still.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/ringfall/GameSession.hpp"
#include "platform/core/TemporaryFolder.hpp"
#include "ball/BallMover.hpp"
#include "crosspromo/AdsActionController.hpp"
#include "crosspromo/WaveAds.hpp"
#include "game/GameManager.hpp"
#include "platform/ads/AdOverlay.hpp"
#include "platform/ads/RatePopup.hpp"
#include "platform/core/MainLoop.hpp"
#include "platform/services/Preferences.hpp"
#include "platform/services/Screen.hpp"
#include "ui/UIManager.hpp"

namespace {

using Source = platform::InputRouter::Source;
using MyMonetization::WaveAds::WaveAds;
using MyMonetization::WaveAds::Core::AdsActionController;
using MyMonetization::WaveAds::Core::AdsDetails;

// Runs one session by hand. The constructor fills in the options, a test may still change them,
// Begin builds and starts the session, Frames steps it, and TraceLines ends it to read what it
// wrote.
class SessionScenario : public ::testing::Test {
  protected:
    SessionScenario() {
        platform::Screen::SetSize(1080, 1920);
        options.headless = true;
        options.level = 1;
        options.seed = 1;
        options.dataDir = (work.path() / "data").string();
        options.traceFile = (work.path() / "trace").string();
    }

    // Changes to options, such as an input file or a frame limit, must be made before this call.
    void Begin() {
        session.emplace(options, LevelData::Load(assets / "levels.json"), assets);
        session->Start();
    }
    // The order matters: scripted input is applied in BeforeFrame, so the scene's step in the same
    // frame already sees its effect.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            session->BeforeFrame();
            session->scene().Frame(platform::MainLoop::kHeadlessFrameTime);
            session->AfterFrame();
        }
    }
    UIManager& Ui() const { return *session->game().ui; }
    BallMover& Mover() const { return *session->game().ballMover; }
    // Destroys the session first so that the trace file is complete. Ui, Mover and session must
    // not be used afterwards, which is why tests call this last.
    std::vector<std::string> TraceLines(const std::string& kind) {
        session.reset();
        std::ifstream in(options.traceFile);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (line.find("\"ev\":\"" + kind + "\"") != std::string::npos) lines.push_back(line);
        }
        return lines;
    }

    std::filesystem::path assets = RINGFALL_ASSETS_DIR;
    // Declared before session, so the folder outlives the session that writes into it.
    platform::TemporaryFolder work;
    Options options;
    std::optional<GameSession> session;
};

// Returns the first view of type "Full" under any root, or null when there is none. The
// promotion's close step dereferences the result directly, so it may run only while that view
// exists.
AdsActionController* FullscreenView(platform::Scene& scene) {
    for (platform::GameObject* root : scene.Roots()) {
        for (auto* view : root->GetComponentsInChildren<AdsActionController>()) {
            if (view->AdsType == "Full") return view;
        }
    }
    return nullptr;
}

// A key, a gamepad button and the script's press have no place on the screen: whatever
// covers the game takes them, and once it goes the next press plays again.
TEST_F(SessionScenario, AHoldUnderEachOverlayReachesNothing) {
    Begin();
    platform::Preferences::Main().SetInt("WaveAdsPriority", 1);
    struct Overlay {
        const char* name;
        std::function<void()> open;
        std::function<void()> close;
    };
    const std::vector<std::string> rateTexts(platform::RatePopup::kTexts, "");
    // Each entry is opened and closed three times, once per source, on the same session, so close
    // must undo open completely. The settings button toggles: the same click opens the drawer and
    // shuts it. The two windows are shown through Window::Show by qualified name, which bypasses
    // any override of Show in their own classes.
    const Overlay overlays[] = {
        {"settings drawer",
         [&] {
             Ui().ShowMainMenu(true);
             session->Click("settings");
         },
         [&] { session->Click("settings"); }},
        {"interstitial",
         [] {
             platform::AdOverlay::Open("OrbitMonetization", "video",
                                       platform::AdFormat::Interstitial, {}, {});
         },
         [] { platform::AdOverlay::Showing()->Close(); }},
        {"rate popup", [&] { platform::RatePopup::Open(rateTexts); },
         [] { platform::RatePopup::Showing()->Later(); }},
        {"start-up promotion",
         [&] {
             WaveAds::Instance()->adsDetails = {AdsDetails("Sky Hopper", "com.example.sky", "",
                                                           (assets / "promo/sky-hopper.mp4"))};
             WaveAds::Instance()->ShowFullscreenAd(false);
         },
         [&] { FullscreenView(session->scene())->CloseBtn(); }},
        {"game-over window", [&] { Ui().m_wndGameOver->Window::Show(true); },
         [&] { Ui().m_wndGameOver->Hide(); }},
        {"level-complete window", [&] { Ui().m_wndGameWin->Window::Show(true); },
         [&] { Ui().m_wndGameWin->Hide(); }},
        {"pause card", [&] { session->SetPaused(true); }, [&] { session->SetPaused(false); }},
    };
    // Seven overlays and three sources make 21 rounds in one session. Each ends with the hold
    // released and the ball still, so the next starts from the same state.
    for (const Overlay& overlay : overlays) {
        for (Source source : {Source::Key, Source::Gamepad, Source::Script}) {
            SCOPED_TRACE(std::string(overlay.name) + ", source " +
                         std::to_string(static_cast<int>(source)));
            overlay.open();
            // Gives the overlay a frame to come up before the press arrives.
            Frames(1);
            session->Hold(source, true);
            Frames(1);
            EXPECT_FALSE(Mover().isMoved());
            overlay.close();
            Frames(1);
            EXPECT_FALSE(Mover().isMoved()) << "a kept press stays kept until it is let go";
            // The press made under the overlay is still held, so it has to be let go before a new
            // one can count. The new press reaches the mover at once, with no frame in between.
            session->Hold(source, false);
            session->Hold(source, true);
            EXPECT_TRUE(Mover().isMoved()) << "nothing covers the game any more";
            session->Hold(source, false);
            EXPECT_FALSE(Mover().isMoved());
        }
    }
}

// The pause takes no time: the ball, the camera and the clock stand where they were, for as
// long as it lasts, the finger is let go, and play goes on from there after RESUME.
TEST_F(SessionScenario, FocusLossPausesAndResumeGoesOnWithTheBallWhereItWas) {
    // The hold starts at frame 1 and the focus goes at 20. The press at 100, the focus at 150 and
    // the release at 160 all fall inside the pause and must change nothing; only the click at 170
    // ends it. The temporary stream closes at the end of the statement, so the file is complete
    // before Begin.
    std::ofstream(work.path() / "input") << "1 press\n"
                                            "20 focus_lost\n"
                                            "100 press\n"
                                            "150 focus_gained\n"
                                            "160 release\n"
                                            "170 click resume\n";
    options.inputFile = (work.path() / "input").string();
    Begin();
    Frames(19);
    // Frame 20 is split: its input is applied here and the values below are taken before its scene
    // step, so that step is itself checked to move nothing.
    session->BeforeFrame();  // frame 20 loses the focus, halfway down the first wall-free rings
    EXPECT_TRUE(session->Paused());
    EXPECT_FALSE(Mover().isMoved()) << "the hold is let go";
    const platform::Vector3 ball = Mover().transform().position();
    const double time = session->scene().clock().time();
    const double unscaled = session->scene().clock().unscaledTime();
    // Without a broken ring the ball might never have moved, and finding it in the same place
    // later would prove nothing.
    ASSERT_GT(session->game().game->numKilled, 0) << "the ball was falling";
    ASSERT_FALSE(Ui().m_wndGameOver->IsVisible());
    session->scene().Frame(platform::MainLoop::kHeadlessFrameTime);
    session->AfterFrame();
    // Frame 20 was finished by the two calls above, so 20 + 149 = 169, the last frame before the
    // resume click.
    Frames(149);  // to frame 169, through a press and the focus coming back
    EXPECT_TRUE(Ui().m_wndPause->IsVisible()) << "the card waits for RESUME";
    EXPECT_EQ(Mover().transform().position(), ball);
    EXPECT_FALSE(Mover().isMoved());
    EXPECT_EQ(session->scene().clock().time(), time);
    EXPECT_EQ(session->scene().clock().unscaledTime(), unscaled) << "the sync timer waits too";

    Frames(1);  // RESUME
    EXPECT_FALSE(session->Paused());
    EXPECT_FALSE(Ui().m_wndPause->IsVisible());
    // The click is handled at the start of frame 170 and that frame's step then runs, so the clock
    // gains exactly one frame time. The tolerance covers rounding in the subtraction.
    EXPECT_NEAR(session->scene().clock().time() - time, platform::MainLoop::kHeadlessFrameTime,
                1e-6);
    // Ends the session, so every check on live objects has to come before this.
    const std::vector<std::string> pauses = TraceLines("pause");
    ASSERT_EQ(pauses.size(), 2u);
    EXPECT_NE(pauses[0].find("\"on\":true"), std::string::npos);
    EXPECT_NE(pauses[1].find("\"frame\":170"), std::string::npos);
    EXPECT_NE(pauses[1].find("\"on\":false"), std::string::npos);
}

// Escape toggles the card; only its QUIT ends the game.
TEST_F(SessionScenario, QuittingNeedsTheCard) {
    // The quit at frame 5 comes with no card up and must do nothing. The pauses at 10, 11 and 12
    // turn the card on, off and on, so the quit at 20 finds it showing.
    std::ofstream(work.path() / "input") << "5 click quit\n"
                                            "10 pause\n"
                                            "11 pause\n"
                                            "12 pause\n"
                                            "20 click quit\n";
    options.inputFile = (work.path() / "input").string();
    // A limit well past the script: if no quit worked, the run would end at 100 instead of 20.
    options.frames = 100;
    Begin();
    const std::atomic<bool> never{false};
    testing::internal::CaptureStdout();
    session->Run(never);
    const std::string summary = testing::internal::GetCapturedStdout();
    // The closing brace pins the whole number, so 200 would not match. A quit obeyed at frame 5
    // would fail here too.
    EXPECT_NE(summary.find("\"frames\":20}"), std::string::npos) << summary;
    // One line for each of the three toggles; quitting adds none.
    EXPECT_EQ(TraceLines("pause").size(), 3u);
}

}  // namespace
