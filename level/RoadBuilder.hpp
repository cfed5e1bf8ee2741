#pragma once

#include <vector>

#include "level/RoadSettings.hpp"
#include "level/Skin.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"
#include "platform/core/Math.hpp"

class Figure;

// Generates the road of a level: rings stacked downwards under the core, each of bricks and
// walls, a finish platform one step below the last ring and the central column stretched
// over the whole road.
class RoadBuilder : public platform::Component {
  public:
    // Rings up to this index are shown when built; the others wait for UpdateVisible.
    static constexpr int kVisibleRings = 25;
    static constexpr int kMaskSize = 10;

    void Awake() override { m_mask.assign(kMaskSize, 0); }

    int Build(int iLevel, const Skin& skin, platform::GameObject* shape);
    void Clear();
    void UpdateVisible();
    platform::Vector3 TopFigurePos() const;

    platform::Handle<platform::GameObject> m_prefBrick;
    platform::Handle<platform::GameObject> m_prefFinish;
    platform::Handle<platform::GameObject> m_objCylinder;
    platform::Handle<platform::GameObject> m_objCore;
    int m_selectLevel = -1;
    float m_offset = 0.28f;
    float m_rotateStep = 2.0f;
    std::vector<RoadSettings> m_settings;
    std::vector<RoadSettings> m_seetingsLoop;

    // Exposed for tests of the generator's rules.
    RoadSettings GetSettings(int i) const;
    static void FillArrayWall(std::vector<int>& list, int count, int percFill, float depth);
    static float GetScale(int i, int count, int level);
    const std::vector<int>& Mask() const { return m_mask; }

  private:
    platform::Vector3 BuildSector(int i, int len, int fullLen, int levelNum, int fill,
                                  const platform::Color& c1, const platform::Color& c2,
                                  const platform::Color& cW);
    Figure* CreateFigure(const platform::Vector3& pos, float rotate);
    void CreateFinish(const platform::Vector3& pos);

    std::vector<int> m_mask;
    platform::Handle<platform::GameObject> m_currShape;
};
