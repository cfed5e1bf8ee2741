#include "level/ShapeMan.hpp"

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
    // The remainder follows the dividend's sign, as the catalogue's level rule expects;
    // levels start at 1, so the index is in range for a non-empty list.
    return m_list.at(static_cast<size_t>(level % static_cast<int>(m_list.size()))).get();
}
