#include "app/ringfall/AutoPlayer.hpp"

#include <cmath>
#include <numbers>

#include "ball/Ball.hpp"
#include "ball/BallMover.hpp"
#include "level/Figure.hpp"
#include "level/FigurePart.hpp"
#include "level/RoadBuilder.hpp"
#include "ui/UIManager.hpp"

using platform::GameObject;
using platform::Vector3;

namespace {

// Frames a window stays open before the bot answers it, as a person would.
constexpr int kWindowDelayFrames = 30;
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
constexpr float kSampleStep = 0.02f;
constexpr float kLookAhead = 2.0f;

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
    // Sample the ball's way through the ring, from a moment ago to after it should be through;
    // at most two seconds ahead, since the choice is made again every frame.
    const float horizon = arrival + 0.12f < kLookAhead ? arrival + 0.12f : kLookAhead;
    const int samples = static_cast<int>(std::floor((horizon + 0.02f) / kSampleStep + 1e-3f)) + 1;
    for (int sample = 0; sample < samples; ++sample) {
        const float dt = -0.02f + kSampleStep * static_cast<float>(sample);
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
    if (lost || won) {
        if (pressed_) {
            pressed_ = false;
            decision.press = false;
        }
        if (++windowFrames_ >= kWindowDelayFrames) {
            windowFrames_ = 0;
            decision.click = won ? "next" : "retry";
        }
        return decision;
    }
    windowFrames_ = 0;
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
