#include "app/ringfall/AutoPlayer.hpp"

#include <cmath>
#include <numbers>

#include "ball/Ball.hpp"
#include "ball/BallMover.hpp"
#include "level/Figure.hpp"
#include "level/FigurePart.hpp"
#include "level/RoadBuilder.hpp"
#include "platform/ads/AdOverlay.hpp"
#include "platform/ads/RatePopup.hpp"
#include "ui/UIManager.hpp"

using platform::GameObject;
using platform::Vector3;

namespace {

// Frames a window stays open before the bot answers it, as a person would.
constexpr int kWindowDelayFrames = 30;
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
constexpr float kSampleStep = 0.02f;
constexpr float kLookAhead = 2.0f;
constexpr float kFrameTime = 1.0f / 60.0f;
// How many standing rings a bot that reacts late looks at.
constexpr size_t kRingsAhead = 8;
// How far above its resting place the bouncing ball rises.
constexpr float kBounceHeight = 1.1f;

// The angle of a point about the vertical axis in a piece's own space, in degrees from
// its +x edge; pieces are built from angle 0 onwards.
float LocalAngle(const GameObject& piece, const Vector3& world) {
    Vector3 local = piece.transform().InverseTransformPoint(world);
    float angle = std::atan2(-local.z, local.x) * kDegrees;
    return angle < 0 ? angle + 360 : angle;
}

}  // namespace

std::vector<const Figure*> AutoPlayer::StandingRings(size_t most) const {
    std::vector<const Figure*> rings;
    GameObject* core = scene_.road->m_objCore.get();
    for (size_t i = 0; core && i < core->childCount() && rings.size() < most; ++i) {
        GameObject* child = core->GetChild(i);
        auto* ring = child->GetComponent<Figure>();
        if (ring && child->activeSelf() && child->childCount() > 0 && !ring->IsKilled()) {
            rings.push_back(ring);
        }
    }
    return rings;
}

Vector3 AutoPlayer::BallCentre() const {
    return scene_.ballMover->transform().position() + Vector3(0, 0, -orbit_);
}

float AutoPlayer::Arrival(const Figure& ring) const {
    const float ringTop = ring.gameObject().transform().position().y - 0.16f;
    const float fall = std::max(0.0f, BallCentre().y - ballRadius_ - ringTop);
    return fall / scene_.ballMover->m_velocity;
}

float AutoPlayer::ArrivalFromRest(const Figure& ring) const {
    const BallMover& mover = *scene_.ballMover;
    const float restY = mover.LastKillPos().y - mover.m_stepSize;
    const float ringTop = ring.gameObject().transform().position().y - 0.16f;
    return std::max(0.0f, restY - ballRadius_ - ringTop) / mover.m_velocity;
}

bool AutoPlayer::ClearBetween(const Figure& ring, float from, float to) const {
    const GameObject& ringObject = ring.gameObject();
    const Vector3 ball = BallCentre();
    const float spinDegrees = scene_.spinSpeed * kDegrees;
    const float sweep = 360.0f / static_cast<float>(ring.m_numParts);
    // The ball touches every piece within its width (and a little more) of its centre.
    const float halfWidth = std::asin(std::min(1.0f, ballRadius_ / orbit_)) * kDegrees + 3.0f;
    // At most two seconds ahead, since the choice is made again every frame.
    const float until = to < kLookAhead ? to : kLookAhead;
    const int samples = static_cast<int>(std::floor((until - from) / kSampleStep + 1e-3f)) + 1;
    for (int sample = 0; sample < samples; ++sample) {
        const float dt = from + kSampleStep * static_cast<float>(sample);
        for (size_t i = 0; i < ringObject.childCount(); ++i) {
            const GameObject* piece = ringObject.GetChild(i);
            auto* part = piece->GetComponent<FigurePart>();
            if (part && !part->IsWall()) continue;
            float centre = LocalAngle(*piece, ball) - spinDegrees * std::max(0.0f, dt);
            for (float offset : {-halfWidth, 0.0f, halfWidth}) {
                float angle = std::fmod(centre + offset + 720.0f, 360.0f);
                if (angle <= sweep) return false;
            }
        }
    }
    return true;
}

bool AutoPlayer::SafeToFall() const {
    if (reactionFrames_ == 0) {
        // The next ring must show a brick from a moment ago until the ball is through it.
        const std::vector<const Figure*> rings = StandingRings(1);
        return rings.empty() || ClearBetween(*rings[0], -0.02f, Arrival(*rings[0]) + 0.12f);
    }
    // A bot that reacts late plans ahead, and keeps to a press it has chosen.
    const bool chosen = seen_.empty() ? pressed_ : seen_.back();
    if (chosen && !pressed_) return true;
    const float reaction = static_cast<float>(reactionFrames_) * kFrameTime;
    const std::vector<const Figure*> rings = StandingRings(kRingsAhead);
    for (size_t k = 0; k < rings.size(); ++k) {
        // Falling, it minds every ring it meets before a release could take effect. Resting,
        // it looks at the next ring: its press takes effect after the reaction time, at a
        // height of the bounce it cannot tell in advance.
        float from = Arrival(*rings[k]);
        float to = from;
        if (!pressed_) {
            from = reaction + ArrivalFromRest(*rings[k]);
            to = from + kBounceHeight / scene_.ballMover->m_velocity;
        }
        if (k > 0 && (!pressed_ || from > reaction + 0.12f)) break;
        if (!ClearBetween(*rings[k], from - 0.05f, to + 0.12f)) return false;
    }
    return true;
}

AutoPlayer::Decision AutoPlayer::Step() {
    Decision decision;
    UIManager* ui = scene_.ui;
    const bool lost = ui->m_wndGameOver->IsVisible();
    const bool won = ui->m_wndGameWin->IsVisible();
    // A full-screen ad runs its course; the rate popup is declined.
    const bool ad = platform::AdOverlay::Showing() != nullptr;
    const bool rate = platform::RatePopup::Showing() != nullptr;
    if (lost || won || ad || rate) {
        seen_.clear();
        if (pressed_) {
            pressed_ = false;
            decision.press = false;
        }
        if (ad) return decision;
        if (++windowFrames_ >= kWindowDelayFrames) {
            windowFrames_ = 0;
            decision.click = rate ? "rate_later" : won ? "next" : GameOverChoice();
        }
        return decision;
    }
    windowFrames_ = 0;
    triedContinue_ = false;
    bool want = false;
    if (!scene_.ball->IsKilled() && !scene_.ballMover->isStopped()) {
        want = scene_.ball->IsFireMode() || SafeToFall();
    }
    seen_.push_back(want);
    if (static_cast<int>(seen_.size()) <= reactionFrames_) return decision;
    want = seen_.front();
    seen_.pop_front();
    if (want != pressed_) {
        pressed_ = want;
        decision.press = want;
    }
    return decision;
}

// Continue once when it is offered; after a video that gave no reward, retry as soon as
// the window shows it.
std::optional<std::string> AutoPlayer::GameOverChoice() {
    const GameOverPanel& window = *scene_.ui->m_wndGameOver;
    if (!triedContinue_ && window.continueBtn && window.continueBtn->activeSelf()) {
        triedContinue_ = true;
        return "continue";
    }
    if (window.retryBtn && window.retryBtn->activeSelf()) return "retry";
    return std::nullopt;
}
