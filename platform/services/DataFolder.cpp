/*
 * Picks the data folder afresh on each call, so a new override or environment takes effect at
 * once. An empty override means the default.
 */
#include "platform/services/DataFolder.hpp"

#include <cstdlib>

namespace platform {
namespace {
std::filesystem::path override_folder;

std::filesystem::path DefaultFolder() {
    // An empty variable counts as unset; otherwise the folder would become a relative path.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "ringfall";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "ringfall";
    }
    return std::filesystem::current_path() / ".ringfall";
}
}  // namespace

std::filesystem::path DataFolder() {
    std::filesystem::path folder = override_folder.empty() ? DefaultFolder() : override_folder;
    // Does nothing if the folder exists, and throws if it can't be created.
    std::filesystem::create_directories(folder);
    return folder;
}

void SetDataFolder(const std::filesystem::path& folder) {
    override_folder = folder;
}

}  // namespace platform
