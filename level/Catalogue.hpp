#pragma once

#include <vector>

#include "level/CatalogueIndex.hpp"
#include "platform/core/Component.hpp"

// A catalogue component: a list of entries of which a level takes entry level mod count, so
// that they repeat cyclically. The last one made, a copy too, is the one Instance() answers,
// until it goes.
template <class Self, class Entry>
class Catalogue : public platform::Component {
  public:
    static Self* Instance() { return static_cast<Self*>(instance_); }

    std::vector<Entry> m_list;

  protected:
    // Kept as the base: while this constructor runs, the object is no Self yet.
    Catalogue() { instance_ = this; }
    Catalogue(const Catalogue& other) : Component(other), m_list(other.m_list) { instance_ = this; }
    ~Catalogue() override {
        if (instance_ == this) instance_ = nullptr;
    }
    Catalogue& operator=(const Catalogue&) = delete;

    const Entry& EntryFor(int level) const {
        return m_list.at(CatalogueIndex(level, m_list.size()));
    }

  private:
    static inline Catalogue* instance_ = nullptr;
};
