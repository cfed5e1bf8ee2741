/*
 * Builds a ring from one template piece, colours it, turns some pieces into walls and blows it
 * apart when broken. BuildObj has to run before the colour and mask calls, because both work on
 * the list of pieces it fills. Breaking comes in through _TriggerEnter, which scatters the pieces
 * and then tells the scene's listeners; a hit on a wall only makes the ring swell through
 * ScaleEffect.
 */
#include "level/Figure.hpp"

#include <memory>

#include "effects/EffectProc.hpp"
#include "effects/FxMotion.hpp"
#include "level/FigurePart.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/RigidBody.hpp"
#include "services/GameEvents.hpp"
#include "services/SoundManager.hpp"

using platform::GameObject;
using platform::Vector3;

GameObject* Figure::FindFirstObj() const {
    return gameObject().childCount() > 0 ? gameObject().GetChild(0) : nullptr;
}

void Figure::BuildObj() {
    // A ring without a template piece has nothing to multiply and stays empty.
    GameObject* first = FindFirstObj();
    if (!first) return;
    m_parts.emplace_back(first->GetComponent<FigurePart>());
    if (m_numParts < 2) return;
    // The template is piece 0 and the copies fill the rest of the circle: 4 parts give 90 degrees,
    // with copies at 90, 180 and 270.
    const float step = 360.0f / static_cast<float>(m_numParts);
    const Vector3 pivot = transform().position();
    for (int k = 1; k < m_numParts; ++k) {
        GameObject* copy = gameObject().scene().Instantiate(*first, &gameObject());
        platform::Quaternion turn =
            glm::angleAxis(glm::radians(step * static_cast<float>(k)), Vector3(0, 1, 0));
        platform::Transform& t = copy->transform();
        // Both the offset from the centre and the piece's own rotation are turned, so each copy
        // faces outwards as the template does. An offset of (1, 0, 0) turned by 90 degrees becomes
        // (0, 0, -1).
        t.SetPosition(pivot + turn * (t.position() - pivot));
        t.SetRotation(turn * t.rotation());
        m_parts.emplace_back(copy->GetComponent<FigurePart>());
    }
}

void Figure::SetColors(const platform::Color& c1, const platform::Color& c2) {
    m_c1 = c1;
    m_c2 = c2;
    for (auto& part : m_parts) {
        if (part) part->SetColor(c1);
    }
}

void Figure::SetMask(const std::vector<int>& mask) {
    // Mask entries match pieces in build order, and the shorter list sets the end. An entry other
    // than 1 only recolours; it does not turn a wall back into a brick.
    for (size_t k = 0; k < mask.size() && k < m_parts.size(); ++k) {
        if (!m_parts[k]) continue;
        if (mask[k] == 1) {
            m_parts[k]->SetWall();
            m_parts[k]->SetColor(m_c2);
        } else {
            m_parts[k]->SetColor(m_c1);
        }
    }
}

void Figure::SetMask(const std::vector<int>& mask, const platform::Color& c1,
                     const platform::Color& c2) {
    m_c1 = c1;
    m_c2 = c2;
    SetMask(mask);
}

void Figure::_TriggerEnter(FigurePart& /*part*/, const Vector3& /*point*/) {
    // The ring is marked as killed before the event goes out, so listeners see it as broken.
    KillMe();
    GameEvents::Of(*this).ringBroken.Raise();
}

void Figure::KillMe() {
    m_killed = true;
    GameObject& ring = gameObject();
    platform::Scene& scene = ring.scene();
    // The pieces stay children during this pass, since detaching them here would shift the indices
    // and skip some.
    for (size_t i = 0; i < ring.childCount(); ++i) {
        GameObject* piece = ring.GetChild(i);
        // Pieces left of world x = 0 fly left, the others right; with the factor below the
        // velocity is (-8, 8, 8) or (8, 8, 8).
        Vector3 dir = piece->transform().position().x < 0 ? Vector3(-1, 0, 0) : Vector3(1, 0, 0);
        if (auto* body = piece->GetComponent<platform::RigidBody>()) {
            body->SetConstraints(platform::RigidbodyConstraints::None);
            body->SetVelocity((Vector3(0, 1, 0) + dir + Vector3(0, 0, 1)) * 8.0f);
            float x = static_cast<float>(platform::Random::Range(-600, 600));
            float y = static_cast<float>(platform::Random::Range(-600, 600));
            float z = static_cast<float>(platform::Random::Range(-600, 600));
            body->SetAngularVelocity({x, y, z});
        }
        // Without its collider a flying piece can no longer stop the ball or trigger another
        // break.
        if (auto* collider = piece->GetComponent<platform::Collider>()) {
            collider->SetEnabled(false);
        }
        scene.Destroy(piece, 3.0f);
    }
    // The pieces live for 3 seconds but the ring for 1, so they are moved out from under it first.
    // Each move shortens the child list, which is why the loop takes index 0 until none is left.
    GameObject* core = ring.parent();
    GameObject* grandparent = core ? core->parent() : nullptr;
    while (ring.childCount() > 0) ring.GetChild(0)->SetParent(grandparent, true);
    scene.Destroy(&ring, 1.0f);
}

void Figure::ScaleEffect() {
    Vector3 s = transform().localScale();
    auto* proc = GetComponent<EffectProc>();
    // A second swell during a running one would take the enlarged scale as the resting size, and
    // the ring would stay too wide.
    if (!proc || proc->HasEffects()) return;
    Vector3 wide(1.2f * s.x, s.y, 1.2f * s.z);
    proc->AddEffect(std::make_shared<FxScale>(s, wide, 0.1f, false));
    proc->AddEffect(std::make_shared<FxScale>(wide, s, 0.15f, false));
    SoundManager::Play("ball_brick", 0);
}
