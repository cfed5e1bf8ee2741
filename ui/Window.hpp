#pragma once

#include "platform/core/Component.hpp"

// Base of the main menu and the two end-of-level windows: a window is its object's active
// flag.
class Window : public platform::Component {
  public:
    void Show(bool visible);
    void Hide() { Show(false); }
    bool IsVisible() const;

    virtual void onShowWnd() {}
};
