/*
 * Building a level clears the core, picks the settings and lays rings downwards in sectors, a
 * lightly filled one alternating with a denser one. Each sector draws one wall mask and a pattern
 * that decides which of its rings wear it. The finish and the column are then placed from the same
 * ring spacing, so m_offset ties all three together. Child order under the core is creation order,
 * top ring first, and the later reveal and top-ring lookups depend on it.
 */
#include "level/RoadBuilder.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "level/CatalogueIndex.hpp"
#include "level/Figure.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"

using platform::GameObject;
using platform::Random;
using platform::Vector3;

// A m_selectLevel of 0 or more overrides i and numbers both lists as one: with 5 entries in
// m_settings, 6 picks entry 1 of m_seetingsLoop.
RoadSettings RoadBuilder::GetSettings(int i) {
    if (m_selectLevel >= 0) {
        const int n = static_cast<int>(m_settings.size());
        return m_selectLevel < n ? m_settings.at(m_selectLevel)
                                 : m_seetingsLoop.at(m_selectLevel - n);
    }
    const int c = static_cast<int>(m_settings.size());
    // Each entry serves two levels in a row: with 5 entries, levels 6 and 7 both use entry 3, and
    // level 10 is the first to use the loop list.
    if (2 * c > i) return m_settings.at(CatalogueIndex(i / 2, m_settings.size()));
    const int k = i - 2 * c;
    RoadSettings& r = m_seetingsLoop.at(CatalogueIndex(k, m_seetingsLoop.size()));
    // The road grows by two rings a level: k = 0 gives 100, k = 10 gives 120, and from k = 50 on
    // it stays at 200.
    r.length = std::clamp(2 * k + 100, 100, 200);
    return r;
}

// In the list 1 is a wall and 0 an open part. The list must hold at least count entries, and
// kMaskSize when a second opening is drawn.
void RoadBuilder::FillArrayWall(std::vector<int>& list, int count, int percFill, float depth) {
    int walls = 0;
    for (int k = 0; k < count; ++k) {
        list.at(k) = Random::Range(0, 100) < percFill ? 1 : 0;
        walls += list[k];
    }
    // A ring of nothing but walls could not be passed, so one random part is opened.
    if (walls == count) {
        list.at(Random::Range(0, count)) = 0;
        walls = count - 1;
    }
    // In the upper half of the road a lone opening gets a second one, drawn away from it: with the
    // gap at 3, draws of 2, 3 and 4 are rejected. Starting at the gap itself forces a first draw,
    // and the cap on draws ends the loop even if the last one is still a neighbour.
    if (depth < 0.5f && count - walls == 1 && count >= 4) {
        int gap = count;
        for (int k = 0; k < count; ++k) {
            if (list[k] == 0) {
                gap = k;
                break;
            }
        }
        int candidate = gap;
        for (int draws = 0; draws < kMaskSize && candidate >= gap - 1 && candidate <= gap + 1;
             ++draws) {
            candidate = Random::Range(0, kMaskSize);
        }
        list.at(candidate) = 0;
    }
}

// Seeding with the level gives all rings of a level the same a and b, so their sizes follow one
// sine wave between 0.9 and 1.1. The saved seed is put back for the draws that follow.
float RoadBuilder::GetScale(int i, int count, int level) {
    const auto saved = Random::Seed();
    Random::SetSeed(static_cast<std::uint64_t>(static_cast<std::int64_t>(level)));
    const float t = static_cast<float>(i) / static_cast<float>(count);
    const float a = Random::Range(0.0f, 10.0f);
    const float b = Random::Range(0.0f, std::numbers::pi_v<float>);
    const float s = std::sin(b + std::numbers::pi_v<float> * a * t);
    Random::SetSeed(saved);
    return 1 + s * -0.1f;
}

int RoadBuilder::Build(int iLevel, const Skin& skin, GameObject* shape) {
    m_currShape = shape;
    Clear();
    const RoadSettings s = GetSettings(iLevel);
    Vector3 pos(0, 0, 0);
    if (s.startEmpty >= 1) {
        BuildSector(0, s.startEmpty, s.length, iLevel, 0, skin.colObj1, skin.colObj2, skin.colWall);
    }
    int i = s.startEmpty;
    // Both lengths are cut to the rings left, so i ends exactly at s.length; a drawn length of 0
    // just skips that sector.
    while (i < s.length) {
        int len = std::min(Random::Range(0, s.sectorLenRandom), s.length - i);
        if (len >= 1) {
            pos = BuildSector(i, len, s.length, iLevel, s.fillMain, skin.colObj1, skin.colObj2,
                              skin.colWall);
            i += len;
        }
        len = std::min(Random::Range(s.sectorLenMin, s.sectorLenMax), s.length - i);
        if (len >= 1) {
            pos = BuildSector(i, len, s.length, iLevel, s.sectorFill, skin.colObj1, skin.colObj2,
                              skin.colWall);
            i += len;
        }
    }
    CreateFinish(pos + Vector3(0, -m_offset, 0));
    if (m_objCylinder) {
        // For a mesh two units tall, the column's top is 3 steps above the first ring and its
        // bottom one step below the finish. With 40 rings and a step of 0.28, h is 12.32 and the
        // column runs from 0.84 to -11.48, with the finish at -11.2.
        const float h = m_offset * static_cast<float>(s.length + 4);
        m_objCylinder->transform().SetLocalScale({1, h / 2, 1});
        m_objCylinder->transform().SetLocalPosition({0, 3 * m_offset - h / 2, 0});
    }
    return s.length;
}

// Returns the local position of the last ring made, from which Build places the finish, or the
// origin if none was made.
Vector3 RoadBuilder::BuildSector(int i, int len, int fullLen, int levelNum, int fill,
                                 const platform::Color& c1, const platform::Color& c2,
                                 const platform::Color& cW) {
    Vector3 last(0, 0, 0);
    if (len < 1) return last;
    const Figure* shapeFigure = m_currShape ? m_currShape->GetComponent<Figure>() : nullptr;
    const int count = shapeFigure ? shapeFigure->m_numParts : 0;
    FillArrayWall(m_mask, count, fill, static_cast<float>(i) / static_cast<float>(fullLen));
    const int r = Random::Range(0, 3);
    for (int j = 0; j < len; ++j) {
        const int idx = i + j;
        const platform::Color col = platform::Color::Lerp(
            c1, c2, static_cast<float>(idx) / static_cast<float>(fullLen - 1));
        Figure* ring = CreateFigure({0, -m_offset * static_cast<float>(idx), 0},
                                    m_rotateStep * static_cast<float>(idx));
        // Pattern 0 gives each ring a 60 in 100 chance of the mask, 1 gives it to all, and 2 to
        // every other ring, starting with the sector's first.
        bool takesMask = false;
        if (r == 0) {
            takesMask = Random::Range(0, 100) <= 59;
        } else if (r == 1) {
            takesMask = true;
        } else {
            takesMask = j % 2 == 0;
        }
        if (!ring) continue;
        if (takesMask) {
            ring->SetMask(m_mask, col, cW);
        } else {
            ring->SetColors(col, cW);
        }
        platform::Transform& t = ring->transform();
        last = t.localPosition();
        // Indices 0 to 24 start visible.
        ring->gameObject().SetActive(idx < kVisibleRings);
        const float g = GetScale(idx, fullLen, levelNum);
        t.SetLocalScale({g, g, g});
    }
    return last;
}

// Null when there is no template or core, or when the copy carries no Figure; BuildSector skips
// such a ring.
Figure* RoadBuilder::CreateFigure(const Vector3& pos, float rotate) {
    GameObject* templ = m_prefBrick ? m_prefBrick.get() : m_currShape.get();
    if (!templ || !m_objCore) return nullptr;
    GameObject* copy = gameObject().scene().Instantiate(*templ, m_objCore.get());
    copy->SetActive(true);
    copy->transform().SetLocalPosition(pos);
    copy->transform().SetLocalRotation(glm::angleAxis(rotate, Vector3(0, 1, 0)));
    return copy->GetComponent<Figure>();
}

void RoadBuilder::CreateFinish(const Vector3& pos) {
    if (!m_prefFinish || !m_objCore) return;
    GameObject* copy = gameObject().scene().Instantiate(*m_prefFinish, m_objCore.get());
    copy->SetActive(true);
    copy->transform().SetLocalPosition(pos);
}

void RoadBuilder::Clear() {
    if (!m_objCore) return;
    // Walking by index relies on Destroy leaving the child list unchanged during the loop.
    for (size_t i = 0; i < m_objCore->childCount(); ++i) {
        platform::Destroy(m_objCore->GetChild(i));
    }
}

// Reveals one ring per call, the highest still inactive: a 40-ring road needs 15 calls. The finish
// is active from the start and is passed over.
void RoadBuilder::UpdateVisible() {
    if (!m_objCore) return;
    for (size_t i = 0; i < m_objCore->childCount(); ++i) {
        GameObject* child = m_objCore->GetChild(i);
        if (!child->activeSelf()) {
            child->SetActive(true);
            return;
        }
    }
}

Vector3 RoadBuilder::TopFigurePos() const {
    if (!m_objCore) return {0, 0, 0};
    for (size_t i = 0; i < m_objCore->childCount(); ++i) {
        // An active ring that has lost all its pieces no longer counts as the top.
        GameObject* child = m_objCore->GetChild(i);
        if (child->activeSelf() && child->childCount() > 0) return child->transform().position();
    }
    return {0, 0, 0};
}
