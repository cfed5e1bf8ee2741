/*
 * Decides who owns a press at the moment it goes down and keeps that verdict per source until the
 * release, even if the layout changes in between.
 */
#include "platform/widgets/InputRouter.hpp"

#include <algorithm>

namespace platform {

void InputRouter::PointerDown(const WidgetLayout& layout, glm::vec2 point) {
    Press& press = Of(Source::Pointer);
    // A second down before the release keeps the first verdict and the first held button.
    if (press.down) return;
    const WidgetLayout::Hit hit = layout.HitTest(point);
    held_ = hit.button;
    press = {true, !hit.blocked};
}

Button* InputRouter::PointerUp(const WidgetLayout& layout, glm::vec2 point) {
    Of(Source::Pointer) = {};
    Button* held = held_.get();
    held_ = nullptr;
    if (!held) return nullptr;
    // Tested against the layout at release, so a button that has moved away or stopped being
    // interactable is not clicked.
    return layout.HitTest(point).button == held ? held : nullptr;
}

Button* InputRouter::Tap(const WidgetLayout& layout, glm::vec2 point) {
    return layout.HitTest(point).button;
}

void InputRouter::HoldDown(Source source, const WidgetLayout& layout) {
    Press& press = Of(source);
    if (press.down) return;
    press = {true, layout.TopModal() == nullptr};
}

void InputRouter::HoldUp(Source source) {
    Of(source) = {};
}

void InputRouter::ReleaseAll() {
    presses_ = {};
    held_ = nullptr;
}

bool InputRouter::GameHeld() const {
    return std::any_of(presses_.begin(), presses_.end(),
                       [](const Press& press) { return press.game; });
}

}  // namespace platform
