#include "level/HiddenPieces.hpp"

#include <cmath>
#include <numbers>

#include "level/Figure.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"

namespace {

constexpr float kTurn = 2 * std::numbers::pi_v<float>;

// Seen from the game's camera (above the tower and some four tower widths in front of it),
// a piece whose every angle is this far round from the eye's side is behind the tower: every
// line from it to the eye runs into one of the two rings above, or into the column.
constexpr float kHiddenFromAngle = kTurn * 100 / 360;

// About the vertical axis, as a piece's sweep runs: (cos a, -sin a) in x and z.
float Azimuth(const platform::Vector3& direction) {
    return std::atan2(-direction.z, direction.x);
}

bool Standing(const platform::GameObject& ring, const Figure* figure) {
    return figure && !figure->IsKilled() && ring.activeInHierarchy() &&
           ring.childCount() == static_cast<size_t>(figure->m_numParts);
}

}  // namespace

void HiddenPieces::HideFarPieces(const platform::GameObject& ring, const Figure& figure,
                                 const platform::Vector3& eye) {
    const float eyeAzimuth = Azimuth(eye - ring.transform().position());
    // A piece spans less than its share of the ring (the gap between pieces).
    const float span = kTurn / static_cast<float>(figure.m_numParts);
    for (size_t i = 0; i < ring.childCount(); ++i) {
        platform::GameObject& piece = *ring.GetChild(i);
        auto* renderer = piece.GetComponent<platform::MeshRenderer>();
        if (!renderer) continue;
        const float start = Azimuth(piece.transform().rotation() * platform::Vector3(1, 0, 0));
        // How far round past the hidden arc's first angle the piece starts.
        const float past = std::fmod(start - eyeAzimuth - kHiddenFromAngle + 2 * kTurn, kTurn);
        if (past + span > kTurn - 2 * kHiddenFromAngle) continue;
        renderer->SetEnabled(false);
        hidden_.emplace_back(renderer);
    }
}

void HiddenPieces::ShowHidden() {
    for (const auto& renderer : hidden_) {
        if (renderer) renderer->SetEnabled(true);
    }
    hidden_.clear();
}

void HiddenPieces::Update() {
    ShowHidden();
    if (!m_eye) return;
    const platform::Vector3 eye = m_eye->transform().position();
    const platform::GameObject& rings = gameObject();
    int standingAbove = 0;
    for (size_t i = 0; i < rings.childCount(); ++i) {
        const platform::GameObject& ring = *rings.GetChild(i);
        const auto* figure = ring.GetComponent<Figure>();
        if (!Standing(ring, figure)) {
            standingAbove = 0;
            continue;
        }
        if (standingAbove >= 2 && eye.y > ring.transform().position().y) {
            HideFarPieces(ring, *figure, eye);
        }
        ++standingAbove;
    }
}

void HiddenPieces::OnDisable() {
    ShowHidden();
}
