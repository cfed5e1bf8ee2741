/*
 * Runs a level from building the road to the win or game-over window, turning events from the ball
 * and the UI into counters, sounds and window changes. Restart sets up the stored level,
 * onBrickCrash counts progress, and onCrash or onFinish ends the run. Fire state belongs to
 * FireBall; this class copies it to the ball and the fire bar.
 */
#include "game/GameManager.hpp"

#include <algorithm>

#include "ball/Ball.hpp"
#include "ball/BallMover.hpp"
#include "ball/FireBall.hpp"
#include "level/RoadBuilder.hpp"
#include "level/ShapeMan.hpp"
#include "level/SkinMan.hpp"
#include "platform/core/Clock.hpp"
#include "platform/render/Camera.hpp"
#include "services/DataManager.hpp"
#include "services/GameEvents.hpp"
#include "services/SoundManager.hpp"
#include "ui/UIManager.hpp"

using platform::Color;

GameManager* GameManager::_instance = nullptr;

GameManager::GameManager() {
    _instance = this;
}

GameManager::~GameManager() {
    // A newer manager may have taken over _instance already, and its pointer must stay.
    if (_instance == this) _instance = nullptr;
}

void GameManager::Awake() {
    // Taken before the ball moves, as Restart brings it back here for each run.
    startPos = m_ballMover ? m_ballMover->transform().position() : platform::Vector3(0);
    m_fire = GetComponent<FireBall>();
    m_ball = m_ballMover ? m_ballMover->GetComponent<Ball>() : nullptr;
    GameEvents& events = GameEvents::Of(*this);
    m_subscriptions.push_back(events.ringBroken.Listen([this] { onBrickCrash(); }));
    m_subscriptions.push_back(events.ballCrashed.Listen([this] { onCrash(); }));
    m_subscriptions.push_back(events.finishReached.Listen([this] { onFinish(); }));
    m_subscriptions.push_back(events.retryClicked.Listen([this] { Restart(); }));
    // Next and retry share Restart: onFinish has already stored the following level, so the same
    // call builds a different road.
    m_subscriptions.push_back(events.nextClicked.Listen([this] { Restart(); }));
    m_subscriptions.push_back(events.continueClicked.Listen([this] { Continue(); }));
}

void GameManager::OnDestroy() {
    // The callbacks hold a bare this, so they must not outlive the manager.
    m_subscriptions.clear();
}

void GameManager::Start() {
    platform::Application::SetTargetFrameRate(60);
    Restart();
}

void GameManager::Restart() {
    // The next FixedUpdate lifts this to its floor of 1.
    pitch = 0;
    numKilled = 0;
    bContinue = false;
    finished = false;
    m_ballMover->transform().SetPosition(startPos);
    m_ballMover->Reset();
    m_ball->Reset();
    m_ball->SetFireMode(false);
    const int level = DataManager::Level();
    platform::GameObject* shape = ShapeMan::Instance()->GetShape(level);
    const Skin& skin = SkinMan::Instance()->GetSkin(level);
    numBricks = m_roadBuilder->Build(level, skin, shape);
    m_ui->m_gameUI->ShowFireBar(false, Color::White());
    if (background) background->gradient = skin.background;
    if (m_camera) m_camera->transform().SetPosition({0, 0, 0});
    GameEvents::Of(*this).levelStarted.Raise(level, numBricks);
}

void GameManager::Continue() {
    // Stays set until Restart, so a level offers one continue. The ring count is kept.
    bContinue = true;
    const platform::Vector3 pos = m_roadBuilder->TopFigurePos();
    m_ballMover->Reset(pos);
    if (auto* ball = m_ballMover->GetComponent<Ball>()) ball->Reset();
    GameEvents::Of(*this).levelContinued.Raise();
}

void GameManager::onClick(bool pressed) {
    if (pressed) m_ui->ShowMainMenu(false);
    m_ballMover->MoveUp(pressed);
}

void GameManager::onBrickCrash() {
    SoundManager::PlayPitch("brick", pitch, 0);
    // FixedUpdate takes back 0.011 a step, so one break's rise is gone after six steps; only quick
    // successive breaks climb in pitch.
    pitch += 0.06f;
    numKilled += 1;
    GameEvents::Of(*this).levelProgress.Raise(numKilled, numBricks);
    m_ui->m_gameUI->UpdateUI(static_cast<float>(numKilled) / static_cast<float>(numBricks));
    m_roadBuilder->UpdateVisible();
    // Must come before the comparison below, as this call can change the fire state that the ball
    // then follows.
    m_fire->OnKillBrick();
    if (m_fire->m_fire && !m_ball->IsFireMode()) {
        m_ball->SetFireMode(true);
    } else if (!m_fire->m_fire && m_ball->IsFireMode()) {
        m_ball->SetFireMode(false);
    }
}

void GameManager::onCrash() {
    // The offer needs at least 11 broken rings; 10 are not enough.
    const bool canContinue = !bContinue && numKilled > 10;
    GameEvents::Of(*this).levelCrashed.Raise(canContinue);
    SoundManager::Play("game_over", 0);
    m_ui->ShowGameOver(canContinue);
    m_fire->Reset();
}

void GameManager::onFinish() {
    // A repeated finish event would otherwise store the level after next.
    if (finished) return;
    finished = true;
    GameEvents::Of(*this).levelFinished.Raise();
    SoundManager::Play("game_compl", 0);
    // Read before SetLevel: finishing level 4 shows 4 in the window and stores 5.
    const int level = DataManager::Level();
    m_ui->ShowWin(level);
    // Stored now, not at NEXT: a game closed, killed or crashed on the level-complete window
    // goes on with the next level, not the one just finished.
    DataManager::SetLevel(level + 1);
    m_fire->Reset();
}

void GameManager::Update() {
    GameInPanel* hud = m_ui ? m_ui->m_gameUI.get() : nullptr;
    if (!hud || !m_fire || !m_ball) return;
    hud->UpdateFireBar(m_fire->m_fireFill);
    hud->ShowFireBar(m_fire->m_fire || m_fire->m_accFire,
                     m_fire->m_fire ? Color::Red() : Color::White());
    hud->ShowWarningFire(m_fire->m_fire && m_fire->m_fireFill < 0.2f);
    // Fire can also end between ring breaks, when onBrickCrash is not there to notice.
    if (!m_fire->m_fire && m_ball->IsFireMode()) m_ball->SetFireMode(false);
}

void GameManager::FixedUpdate() {
    // The camera stops following for the last two rings: of 20, it still moves with 17 broken and
    // rests from 18.
    if (numBricks - numKilled > 2 && m_camera && m_ballMover) {
        const platform::Vector3 c = m_camera->transform().position();
        // Closes a tenth of the gap each step: from 0 towards a ball at 10 it goes to 1, then 1.9.
        const float y = c.y + (m_ballMover->Pos().y - c.y) * 0.1f;
        m_camera->transform().SetPosition({0, y, c.z});
    }
    pitch = std::max(pitch - 0.011f, 1.0f);
}
