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

// The angle of a point about the vertical axis in a piece's own space, in degrees from
// its +x edge; pieces are built from angle 0 onwards.
float LocalAngle(const GameObject& piece, const Vector3& world) {
    Vector3 local = piece.transform().InverseTransformPoint(world);
    float angle = std::atan2(-local.z, local.x) * kDegrees;
    return angle < 0 ? angle + 360 : angle;
}

}  // namespace

Figure* AutoPlayer::NextStandingRing() const {
    GameObject* core = scene_.road->m_objCore.get();
    for (size_t i = 0; core && i < core->childCount(); ++i) {
        GameObject* child = core->GetChild(i);
        auto* ring = child->GetComponent<Figure>();
        if (ring && child->activeSelf() && child->childCount() > 0 && !ring->IsKilled()) {
            return ring;
        }
    }
    return nullptr;
}

bool AutoPlayer::SafeToDrop(const Figure& ring) const {
    const GameObject& ringObject = ring.gameObject();
    const Vector3 ball = scene_.ballMover->transform().position() + Vector3(0, 0, -orbit_);
    const float ringTop = ringObject.transform().position().y - 0.16f;
    const float fall = std::max(0.0f, ball.y - ballRadius_ - ringTop);
    const float arrival = fall / scene_.ballMover->m_velocity;
    const float spinDegrees = scene_.spinSpeed * kDegrees;
    const float sweep = 360.0f / static_cast<float>(ring.m_numParts);
    // The ball touches every piece within its width (and a little more) of its centre.
    const float halfWidth = std::asin(std::min(1.0f, ballRadius_ / orbit_)) * kDegrees + 3.0f;
    // Sample the ball's way through the ring, from a moment ago to after it should be through.
    for (float dt = -0.02f; dt <= arrival + 0.12f; dt += 0.02f) {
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

AutoPlayer::Decision AutoPlayer::Step() {
    Decision decision;
    UIManager* ui = scene_.ui;
    const bool lost = ui->m_wndGameOver->IsVisible();
    const bool won = ui->m_wndGameWin->IsVisible();
    // A full-screen ad runs its course; the rate popup is declined.
    const bool ad = platform::AdOverlay::Showing() != nullptr;
    const bool rate = platform::RatePopup::Showing() != nullptr;
    if (lost || won || ad || rate) {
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
        Figure* ring = NextStandingRing();
        want = scene_.ball->IsFireMode() || !ring || SafeToDrop(*ring);
    }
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
