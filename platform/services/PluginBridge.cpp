/*
 * Holds a non-owning pointer to the installed plugin bridge, which must outlive its use through
 * Main.
 */
#include "platform/services/PluginBridge.hpp"

namespace platform {
namespace {
PluginBridge* main_bridge = nullptr;
}

PluginBridge& PluginBridge::Main() {
    if (!main_bridge) throw PluginError("no plugin bridge is installed");
    return *main_bridge;
}

void PluginBridge::SetMain(PluginBridge* bridge) {
    main_bridge = bridge;
}

}  // namespace platform
