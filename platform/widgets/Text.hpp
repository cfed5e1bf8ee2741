#pragma once

#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace platform {

// A UI text in UTF-8.
class Text : public Component {
  public:
    enum class Align { Left, Center, Right };

    std::string text;
    Color color = Color::White();
    float fontSize = 36;  // layout units
    bool bold = false;
    Align align = Align::Center;
};

}  // namespace platform
