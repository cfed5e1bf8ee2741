#pragma once

#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"
#include "platform/render/MeshRenderer.hpp"

class Figure;

namespace platform {
class GameObject;
}

// Leaves out of the picture the ring pieces that the tower itself hides from the eye: the
// far side of every ring that has two standing rings right above it. There the rings above
// and the column cover all of a piece, so the picture is the same, but a software
// rasteriser no longer works through their pixels only to lose them to the depth test.
// Sits on the object whose children are the rings, top ring first, and runs after what
// turns them, so that it sees this frame's tower.
class HiddenPieces : public platform::Component {
  public:
    void Update() override;
    // Every piece is drawn again: the picture without this component.
    void OnDisable() override;

    platform::Handle<platform::GameObject> m_eye;

  private:
    void HideFarPieces(const platform::GameObject& ring, const Figure& figure,
                       const platform::Vector3& eye);
    void ShowHidden();

    // What this frame leaves out, shown again first thing next frame: a piece may have left
    // its ring meanwhile (a broken ring's pieces fly off), and flies in sight.
    std::vector<platform::Handle<platform::MeshRenderer>> hidden_;
};
