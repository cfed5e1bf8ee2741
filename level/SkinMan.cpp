#include "level/SkinMan.hpp"

#include "level/CatalogueIndex.hpp"

SkinMan* SkinMan::m_instance = nullptr;

SkinMan::SkinMan() {
    m_instance = this;
}
SkinMan::SkinMan(const SkinMan& other) : Component(other), m_list(other.m_list) {
    m_instance = this;
}
SkinMan::~SkinMan() {
    if (m_instance == this) m_instance = nullptr;
}

const Skin& SkinMan::GetSkin(int i) const {
    return m_list.at(CatalogueIndex(i, m_list.size()));
}
