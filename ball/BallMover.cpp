/*
 * Moves the ball by press state: a press sets a steady fall, a release glides it to rest and then
 * bounces it on a sine curve. Heights are measured from m_lastKillPos, which callers update, with
 * the rest position one step below. BallWall either kills the ball or stops it, and Update then
 * watches the grace time.
 */
#include "ball/BallMover.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "ball/Ball.hpp"
#include "effects/FxMoveRigidTo.hpp"
#include "platform/core/Clock.hpp"
#include "services/GameEvents.hpp"
#include "services/SoundManager.hpp"

using platform::Vector3;

namespace {
const Vector3 kUp(0, 1, 0);
float Now() {
    return static_cast<float>(platform::Time::time());
}
}  // namespace

float BallMover::MoveTime() const {
    return m_moveTimeStart >= 0 ? Now() - m_moveTimeStart : -1;
}

float BallMover::AntiWallTime() const {
    // A tenth of the press so far, within narrow limits: 0.5 s gives 0.1, 1.1 s gives 0.11 and 3 s
    // gives 0.12.
    return std::clamp(MoveTime() / 10, 0.1f, 0.12f);
}

Vector3 BallMover::RestPosition() const {
    return m_lastKillPos - m_stepSize * kUp;
}

Vector3 BallMover::Pos() const {
    Vector3 body = m_rigBody ? m_rigBody->position() : transform().position();
    // Taken per component, so a bounce does not raise the result: with rest at -1.2 and the body
    // at -0.5, y is -1.2.
    return glm::min(glm::min(RestPosition(), m_minPos), body);
}

Ball* BallMover::BallBody() const {
    return GetComponent<Ball>();
}

void BallMover::Awake() {
    m_fxProc = GetComponent<EffectProc>();
    m_rigBody = GetComponent<platform::RigidBody>();
}

void BallMover::Reset(const Vector3& vPos) {
    m_moveUp = m_stopped = m_pressed = m_kill = false;
    m_moveTimeStart = -1;
    m_wallTime = -1;
    m_jumpTime = Now();
    m_minPos = vPos;
    // One step above vPos, so that RestPosition() comes out as vPos itself.
    m_lastKillPos = vPos + m_stepSize * kUp;
    m_lastJump = 0;
    if (m_rigBody) {
        m_rigBody->SetPosition({0, 0, 0});
        m_rigBody->SetVelocity({0, 0, 0});
    }
}

void BallMover::MoveUp(bool move) {
    m_pressed = move;
    m_stopped = false;
    // After a survived wall hit m_moveUp is already false, so a release ends here; clearing
    // m_stopped above is what lets the bounce resume.
    if (m_moveUp == move) return;
    m_moveUp = move;
    if (move) {
        m_moveTimeStart = Now();
        if (m_rigBody) m_rigBody->SetVelocity(-kUp * m_velocity);
        if (Ball* ball = BallBody()) ball->SetKillCounter(0);
        return;
    }
    m_moveTimeStart = -1;
    if (m_rigBody) m_rigBody->SetVelocity({0, 0, 0});
    Vector3 target = RestPosition();
    if (m_fxProc && !m_fxProc->HasEffects()) {
        m_fxProc->AddEffect(std::make_shared<FxMoveRigidTo>(target, 0.1f, false));
    }
    m_minPos = target;
    // The bounce starts when the 0.1 s glide is over; until then Update sees a negative dt and
    // leaves the body alone.
    m_jumpTime = Now() + 0.1f;
}

void BallMover::BallWall() {
    if (m_rigBody) m_rigBody->SetVelocity({0, 0, 0});
    Vector3 target = RestPosition();
    m_minPos = target;
    if (m_fxProc && !m_fxProc->HasEffects()) {
        m_fxProc->AddEffect(std::make_shared<FxMoveRigidTo>(target, 0.02f, false));
    }
    Ball* ball = BallBody();
    const bool survives = ball && ball->KillCounter() > 0;
    // Listeners get true when the hit is fatal, and get it before ballCrashed is raised.
    GameEvents::Of(*this).wallHit.Raise(!survives);
    if (survives) {
        m_moveUp = false;
        m_stopped = true;
        m_wallTime = Now();
        m_jumpTime = Now() + 0.02f;
    } else {
        Kill();
    }
}

void BallMover::Kill() {
    m_kill = true;
    GameEvents::Of(*this).ballCrashed.Raise();
    if (Ball* ball = BallBody()) ball->Kill();
    if (m_rigBody) m_rigBody->SetVelocity({0, 0, 0});
}

// The fall keeps its speed: a wall of a ring that breaks in the same step may push the ball
// back, and without this the ball would hang there for as long as the finger stays down.
void BallMover::FixedUpdate() {
    if (m_moveUp && !m_kill && m_rigBody) m_rigBody->SetVelocity(-kUp * m_velocity);
}

void BallMover::Update() {
    if (m_kill) return;
    if (m_stopped) {
        if (m_pressed && Now() - m_wallTime > AntiWallTime()) Kill();
        return;
    }
    if (m_pressed) return;
    float dt = Now() - m_jumpTime;
    if (dt < 0) return;
    // One bounce lasts pi / 6, about 0.52 s, and peaks 1.1 above rest. At dt 0.1, x is 0.6, the
    // height about 0.62 and the scale about 1.14 wide by 0.86 high.
    float x = 6 * dt;
    float a = std::abs(std::sin(x));
    if (m_rigBody) {
        Vector3 current = m_rigBody->position();
        m_rigBody->SetPosition({current.x, m_lastKillPos.y - m_stepSize + 1.1f * a, current.z});
    }
    float s = 0.15f * std::sin(2 * x);
    transform().SetLocalScale({1 + s, 1 - s, 1 + s});
    // The ball is this low for several frames around a landing; the 0.2 s gap, shorter than a
    // bounce, keeps it to one sound.
    if (a < 0.1f && Now() - m_lastJump > 0.2f) {
        m_lastJump = Now();
        SoundManager::Play("jump", 0);
    }
}
