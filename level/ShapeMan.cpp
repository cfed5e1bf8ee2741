/*
 * Keeps the most recently constructed catalogue, copies included, as the shared instance;
 * destroying an older one leaves the newer registered.
 */
#include "level/ShapeMan.hpp"

#include "level/CatalogueIndex.hpp"

ShapeMan* ShapeMan::_instance = nullptr;

ShapeMan::ShapeMan() {
    _instance = this;
}
ShapeMan::ShapeMan(const ShapeMan& other) : Component(other), m_list(other.m_list) {
    _instance = this;
}
ShapeMan::~ShapeMan() {
    if (_instance == this) _instance = nullptr;
}

platform::GameObject* ShapeMan::GetShape(int level) const {
    return m_list.at(CatalogueIndex(level, m_list.size())).get();
}
