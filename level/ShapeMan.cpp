#include "level/ShapeMan.hpp"

#include "level/CatalogueIndex.hpp"

ShapeMan* ShapeMan::m_instance = nullptr;

ShapeMan::ShapeMan() {
    m_instance = this;
}
ShapeMan::ShapeMan(const ShapeMan& other) : Component(other), m_list(other.m_list) {
    m_instance = this;
}
ShapeMan::~ShapeMan() {
    if (m_instance == this) m_instance = nullptr;
}

platform::GameObject* ShapeMan::GetShape(int level) const {
    return m_list.at(CatalogueIndex(level, m_list.size())).get();
}
