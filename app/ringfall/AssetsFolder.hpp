#pragma once

#include <filesystem>
#include <string>

// The folder of the game's assets: `given` (--assets) when not empty; else ../share/ringfall
// beside the running program, which is where an installed or unpacked copy keeps them; else
// the source tree's, for the programs of the build tree. Throws std::runtime_error naming where it
// looked when there is none.
std::filesystem::path FindAssetsFolder(const std::string& given);
