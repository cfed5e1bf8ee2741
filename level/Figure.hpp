#pragma once

#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"
#include "platform/core/Math.hpp"

class FigurePart;

// One ring of the road. At creation it multiplies its first child, the template piece,
// into a full ring of evenly turned pieces.
class Figure : public platform::Component {
  public:
    void Awake() override { BuildObj(); }

    platform::GameObject* FindFirstObj() const;
    void BuildObj();
    void SetColors(const platform::Color& c1, const platform::Color& c2);
    void SetMask(const std::vector<int>& mask);
    void SetMask(const std::vector<int>& mask, const platform::Color& c1,
                 const platform::Color& c2);
    void _TriggerEnter(FigurePart& part, const platform::Vector3& point);
    void ScaleEffect();
    bool IsKilled() const { return m_killed; }
    const std::vector<platform::Handle<FigurePart>>& Parts() const { return m_parts; }

    int m_numParts = 1;

  private:
    void KillMe();

    std::vector<platform::Handle<FigurePart>> m_parts;
    platform::Color m_c1 = platform::Color::White();
    platform::Color m_c2 = platform::Color::White();
    bool m_killed = false;
};
