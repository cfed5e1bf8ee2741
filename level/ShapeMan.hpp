/*
 * Picks a level's ring template cyclically: with 3 entries, level 4 takes entry 1; an empty list
 * throws.
 */
#pragma once

#include "level/Catalogue.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Handle.hpp"

// The catalogue of ring shape templates.
class ShapeMan : public Catalogue<ShapeMan, platform::Handle<platform::GameObject>> {
  public:
    platform::GameObject* GetShape(int level) const { return EntryFor(level).get(); }
};
