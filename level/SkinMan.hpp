#pragma once

#include <vector>

#include "level/Skin.hpp"
#include "platform/core/Component.hpp"

// The catalogue of colour skins; a level takes entry level mod count.
class SkinMan : public platform::Component {
  public:
    SkinMan();
    SkinMan(const SkinMan& other);
    ~SkinMan() override;

    static SkinMan* Instance() { return _instance; }
    const Skin& GetSkin(int i) const;

    std::vector<Skin> m_list;

  private:
    static SkinMan* _instance;
};
