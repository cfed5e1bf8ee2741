#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.hpp"

namespace platform {

// A pressable widget. The scene binds its handler; Click runs it when the button is
// interactable and its object is active.
class Button : public Component {
  public:
    std::function<void()> onClick;
    bool interactable = true;

    // True when the handler ran.
    bool Click();
};

}  // namespace platform
