/*
 * Pairs each press with its release through the held button, hit-testing the layout passed to each
 * call, so the two may use different layouts.
 */
#include "platform/widgets/PointerRouter.hpp"

namespace platform {

bool PointerRouter::Down(const WidgetLayout& layout, glm::vec2 point) {
    const WidgetLayout::Hit hit = layout.HitTest(point);
    held_ = hit.button;
    return !hit.blocked;
}

Button* PointerRouter::Up(const WidgetLayout& layout, glm::vec2 point) {
    Button* held = held_.get();
    held_ = nullptr;
    if (!held) return nullptr;
    return layout.HitTest(point).button == held ? held : nullptr;
}

}  // namespace platform
