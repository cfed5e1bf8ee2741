#pragma once

#include "platform/core/Component.hpp"

namespace platform {

// Marks a widget that takes the holds while it shows: a key, a gamepad button or a scripted
// press has no place on the screen, so it goes to the topmost thing there, and a modal widget
// (a window, a popup, a drawer) keeps it from the game behind. The pointer goes by what is
// under it (WidgetLayout::HitTest).
class Modal : public Component {};

}  // namespace platform
