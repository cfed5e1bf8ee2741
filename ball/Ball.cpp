/*
 * Switches the ball between whole and broken and between its normal and fire looks. Kill hides the
 * whole body and hangs fragments under the ball; the handle to them doubles as the broken state,
 * which lasts until Reset destroys them and shows the body again.
 */
#include "ball/Ball.hpp"

#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "services/GameEvents.hpp"
#include "services/SoundManager.hpp"

using platform::Vector3;

void Ball::SetFireMode(bool fm) {
    m_fireMode = fm;
    GameEvents::Of(*this).fireMode.Raise(fm);
    if (m_trail) m_trail->SetActive(!fm);
    if (fm) {
        SoundManager::Play("fire_start", 0);
        SoundManager::Play("fire_loop", 0.2f);
        if (m_partsFire) m_partsFire->Play();
        if (m_partsFireStart) m_partsFireStart->Play();
    } else {
        // Only the loop and the lasting flames need stopping; the start sound and start particles
        // are left to finish.
        SoundManager::Stop("fire_loop");
        if (m_partsFire) m_partsFire->Stop();
    }
    if (auto* collider = GetComponent<platform::Collider>()) collider->SetTrigger(fm);
}

void Ball::ShowWhole(bool show) {
    if (m_coreSphere) m_coreSphere->SetActive(show);
    if (m_trail) m_trail->SetActive(show);
}

void Ball::Reset() {
    if (m_ballParts) platform::Destroy(m_ballParts.get());
    m_ballParts = nullptr;
    ShowWhole(true);
    m_killCounter = 0;
    // This clears the flag alone; the fire sound, particles, collider and event change only
    // through SetFireMode.
    m_fireMode = false;
}

void Ball::Kill() {
    // A second Kill before Reset would otherwise add another set of fragments.
    if (m_ballParts) return;
    ShowWhole(false);
    if (!m_prefBallParts) return;
    platform::GameObject* parts = platform::Instantiate(*m_prefBallParts, &gameObject());
    parts->transform().SetLocalPosition({0, 0, 0});
    // A template may itself be kept inactive; the broken ball always shows.
    parts->SetActive(true);
    m_ballParts = parts;
    for (size_t i = 0; i < parts->childCount(); ++i) {
        auto* body = parts->GetChild(i)->GetComponent<platform::RigidBody>();
        if (!body) continue;
        float up = platform::Random::Range(0.2f, 0.6f);
        float right = platform::Random::Range(-0.6f, 0.6f);
        // Each fragment flies at its own angle but with the same speed along negative z: up 0.4
        // and right -0.3 give (-0.3, 0.4, -1).
        body->SetVelocity(Vector3(0, 1, 0) * up + Vector3(1, 0, 0) * right + Vector3(0, 0, -1));
    }
}

void Ball::SetColor(const platform::Color& c) {
    m_color = c;
    if (auto* renderer = gameObject().GetComponentInChildren<platform::MeshRenderer>(true)) {
        renderer->material.color = c;
    }
}
