#pragma once

#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Handle.hpp"

// The catalogue of ring shape templates; a level takes entry level mod count, so shapes
// repeat cyclically.
class ShapeMan : public platform::Component {
  public:
    ShapeMan();
    ShapeMan(const ShapeMan& other);
    ~ShapeMan() override;

    static ShapeMan* Instance() { return _instance; }
    platform::GameObject* GetShape(int level) const;

    std::vector<platform::Handle<platform::GameObject>> m_list;

    static ShapeMan* _instance;
};
