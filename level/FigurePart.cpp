/*
 * Decides what a touch between the ball and one piece does. Bricks answer through the trigger
 * callback and walls through the collision callback, and both reach BrickReaction when the ring is
 * to break, a wall only while the ball is in fire mode. Otherwise a wall makes its ring swell and
 * passes the hit on to the ball's mover.
 */
#include "level/FigurePart.hpp"

#include "ball/Ball.hpp"
#include "ball/BallMover.hpp"
#include "level/Figure.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/render/MeshRenderer.hpp"

void FigurePart::SetColor(const platform::Color& c) {
    if (auto* renderer = GetComponent<platform::MeshRenderer>()) renderer->material.color = c;
}

void FigurePart::SetWall() {
    m_wall = true;
    // A solid collider reports collisions and not triggers, which moves the piece from one
    // callback to the other.
    if (auto* collider = GetComponent<platform::Collider>()) collider->SetTrigger(false);
}

void FigurePart::OnTriggerEnter(platform::Collider& other) {
    BrickReaction(other.gameObject());
}

void FigurePart::BrickReaction(platform::GameObject& other) {
    auto* mover = other.GetComponent<BallMover>();
    auto* ball = other.GetComponent<Ball>();
    if (ball && ball->IsKilled()) return;
    // The mover is required here, while the Ball component is optional.
    if (!mover || mover->isStopped()) return;
    platform::GameObject* parent = gameObject().parent();
    auto* ring = parent ? parent->GetComponent<Figure>() : nullptr;
    if (!ring) return;
    // The minimum is taken per axis, so the stored height only goes down: -3 and a ring at -4 give
    // -4. It is stored before the ring breaks and raises its event.
    mover->SetLastKillPos(glm::min(parent->transform().position(), mover->LastKillPos()));
    ring->_TriggerEnter(*this, {0, 0, 0});
    if (ball) ball->SetKillCounter(ball->KillCounter() + 1);
}

void FigurePart::OnCollisionEnter(const platform::Collision& collision) {
    if (!collision.gameObject) return;
    auto* mover = collision.gameObject->GetComponent<BallMover>();
    if (!m_wall || !mover || !mover->isMoved()) return;
    auto* ball = mover->GetComponent<Ball>();
    if (ball && ball->IsFireMode()) {
        BrickReaction(mover->gameObject());
        return;
    }
    platform::GameObject* parent = gameObject().parent();
    auto* ring = parent ? parent->GetComponent<Figure>() : nullptr;
    // A ring already broken must not swell or count as a wall hit.
    if (ring && ring->IsKilled()) return;
    if (ring) ring->ScaleEffect();
    mover->BallWall();
}
