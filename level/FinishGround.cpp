#include "level/FinishGround.hpp"

#include "ball/Ball.hpp"
#include "ball/BallMover.hpp"
#include "platform/core/Scene.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/services/Vibration.hpp"
#include "services/DataManager.hpp"
#include "services/GameEvents.hpp"

using platform::GameObject;

void FinishGround::OnCollisionEnter(const platform::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->GetComponent<BallMover>()) return;
    if (!m_prefParts) return;
    GameEvents::Of(*this).finishReached.Raise();
    GameObject* parts = gameObject().scene().Instantiate(*m_prefParts, &gameObject());
    parts->SetActive(true);
    parts->transform().SetLocalPosition({0, 0, 0});
    m_prefParts = nullptr;
    if (DataManager::VibrateDevice()) platform::Vibration::Vibrate();
}

void FinishGround::OnTriggerEnter(platform::Collider& other) {
    auto* ball = other.gameObject().GetComponent<Ball>();
    if (ball && ball->IsFireMode()) ball->SetFireMode(false);
}
