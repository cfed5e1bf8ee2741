#include "platform/widgets/Button.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Hooks.hpp"

namespace platform {

bool Button::Click() {
    if (!interactable || !isActiveAndEnabled() || !onClick) return false;
    // Copied: the handler may rebind or destroy this button.
    std::function<void()> handler = onClick;
    RunHook("Button", handler);
    return true;
}

}  // namespace platform
