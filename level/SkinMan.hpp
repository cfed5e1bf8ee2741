#pragma once

#include "level/Catalogue.hpp"
#include "level/Skin.hpp"

// The catalogue of colour skins.
class SkinMan : public Catalogue<SkinMan, Skin> {
  public:
    const Skin& GetSkin(int i) const { return EntryFor(i); }
};
