/*
 * Looks up skins by level and registers the latest constructed catalogue as the shared instance.
 */
#include "level/SkinMan.hpp"

#include "level/CatalogueIndex.hpp"

SkinMan* SkinMan::_instance = nullptr;

SkinMan::SkinMan() {
    _instance = this;
}
SkinMan::SkinMan(const SkinMan& other) : Component(other), m_list(other.m_list) {
    _instance = this;
}
SkinMan::~SkinMan() {
    if (_instance == this) _instance = nullptr;
}

// The reference points into m_list, so changing the list can invalidate it.
const Skin& SkinMan::GetSkin(int i) const {
    return m_list.at(CatalogueIndex(i, m_list.size()));
}
