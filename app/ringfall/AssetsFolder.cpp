/*
 * Chooses the assets folder. A folder given by the caller is used or refused, with no fallback;
 * otherwise a short list of places is tried in order and the first that exists wins. The helpers
 * take filesystem errors as an empty path or false, so only FindAssetsFolder itself reports a
 * missing folder.
 */
#include "app/ringfall/AssetsFolder.hpp"

#include <stdexcept>
#include <system_error>
#include <vector>

namespace {

// Linux keeps this link to the running executable, so the answer does not depend on the working
// folder or on how the program was called.
std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

bool IsFolder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// Compares the folders themselves and not their spelling, so a path through a symbolic link
// matches too; a build folder that no longer exists gives false.
bool IsBuildTree(const std::filesystem::path& programFolder) {
    std::error_code error;
    return std::filesystem::equivalent(programFolder, RINGFALL_BUILD_PROGRAMS_DIR, error);
}

}  // namespace

std::filesystem::path FindAssetsFolder(const std::string& given) {
    if (!given.empty()) {
        if (!IsFolder(given)) throw std::runtime_error("no assets folder at " + given);
        return given;
    }
    // An installed copy never reaches back into the tree it was built from.
    const std::filesystem::path program = ProgramFolder();
    std::vector<std::filesystem::path> places;
    if (!program.empty())
        places.push_back((program / ".." / "share" / "ringfall").lexically_normal());
    // Also used when the program's own place is unknown, so the list has at least one entry and
    // the message below names at least one place.
    if (program.empty() || IsBuildTree(program)) places.emplace_back(RINGFALL_ASSETS_DIR);
    std::string looked;
    for (const auto& place : places) {
        if (IsFolder(place)) return place;
        looked += (looked.empty() ? "" : " or ") + place.string();
    }
    throw std::runtime_error("no assets folder: looked in " + looked +
                             "; give one with --assets DIR");
}
