/*
 * Flattens the active canvases into one list of rectangles in drawing order, which the hit test
 * and the modal search read from the back to meet the topmost widget first. Each tree is walked
 * depth first, a parent's rectangle being settled before its children use it. Entries hold plain
 * pointers to objects and components, so a layout must not be used after any of those are
 * destroyed.
 */
#include "platform/widgets/WidgetLayout.hpp"

#include <algorithm>

#include "platform/widgets/Canvas.hpp"
#include "platform/widgets/RectTransform.hpp"

namespace platform {
namespace {

// A disabled component counts as absent, the same as one the object does not have.
template <class T>
T* Enabled(const GameObject& object) {
    T* component = object.GetComponent<T>();
    return component && component->enabled() ? component : nullptr;
}

}  // namespace

WidgetLayout WidgetLayout::Compute(const Scene& scene, glm::ivec2 screen) {
    WidgetLayout layout;
    const glm::vec2 size(screen);
    // A 1080 x 1920 screen gives 2, and 1080 x 1200 gives 1.25 because the tighter side decides.
    // The floor keeps the scale above zero for an empty screen.
    layout.scale_ = std::max(1e-3f, std::min(size.x / kReferenceWidth, size.y / kReferenceHeight));
    std::vector<std::pair<int, GameObject*>> canvases;
    for (GameObject* root : scene.Roots()) {
        if (!root->activeSelf()) continue;
        if (const Canvas* canvas = Enabled<Canvas>(*root)) {
            canvases.emplace_back(canvas->sortingOrder, root);
        }
    }
    // Stable, so canvases with equal sorting order stay in the order of the scene's roots.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, root] : canvases) layout.Walk(*root, {{0, 0}, size});
    return layout;
}

void WidgetLayout::Walk(GameObject& object, const Rect& parent) {
    if (!object.IsAlive() || !object.activeSelf()) return;
    Rect rect = parent;
    if (const RectTransform* transform = Enabled<RectTransform>(object)) {
        if (!transform->fillParent) {
            // In a 540 x 960 parent at the origin with scale 1, a centre anchor and an offset of
            // (0, 100) put the pivot at (270, 580). A size of 200 x 50 with a centre pivot then
            // starts at (170, 555).
            const glm::vec2 pivotAt =
                parent.min + transform->anchor * parent.size + transform->offset * scale_;
            rect.size = transform->size * scale_;
            rect.min = pivotAt - transform->pivot * rect.size;
        }
    }
    Entry entry{&object,
                rect,
                Enabled<Image>(object),
                Enabled<Text>(object),
                Enabled<Button>(object),
                Enabled<Modal>(object)};
    // A bare container gets no entry, so Find returns null for it, but its rectangle still reaches
    // its children.
    if (entry.image || entry.text || entry.button || entry.modal) entries_.push_back(entry);
    for (size_t i = 0; i < object.childCount(); ++i) Walk(*object.GetChild(i), rect);
}

WidgetLayout::Hit WidgetLayout::HitTest(glm::vec2 point) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        const bool target = it->button || (it->image && it->image->raycastTarget);
        if (!target || !it->rect.Contains(point)) continue;
        // A press on an icon inside a button climbs to that button, even where the icon reaches
        // beyond the button's own rectangle.
        for (const GameObject* object = it->object; object; object = object->parent()) {
            if (Button* button = Enabled<Button>(*object)) {
                // A button that is not interactable still ends the climb and blocks the point, so
                // neither an outer button nor the game gets the press.
                return {button->interactable ? button : nullptr, true};
            }
        }
        return {nullptr, true};
    }
    return {};
}

const WidgetLayout::Entry* WidgetLayout::TopModal() const {
    auto it = std::find_if(entries_.rbegin(), entries_.rend(),
                           [](const Entry& entry) { return entry.modal != nullptr; });
    return it == entries_.rend() ? nullptr : &*it;
}

const WidgetLayout::Entry* WidgetLayout::Find(const GameObject* object) const {
    for (const Entry& entry : entries_) {
        if (entry.object == object) return &entry;
    }
    return nullptr;
}

}  // namespace platform
