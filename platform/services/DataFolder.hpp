#pragma once

#include <filesystem>

namespace platform {

// The persistent data folder: $XDG_DATA_HOME/ringfall, else ~/.local/share/ringfall, unless
// an override (--data-dir) was set. Created on first use.
std::filesystem::path DataFolder();
void SetDataFolder(const std::filesystem::path& folder);

}  // namespace platform
