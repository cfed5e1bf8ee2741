#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace platform {

// A small typed key-value file: a header line, then one "i|s <key> <value>" line per
// entry with spaces, line breaks and '%' percent-encoded. Written atomically: a temporary
// file beside the target, flushed to disk, then renamed over it.
class KeyValueFile {
  public:
    using Value = std::variant<int, std::string>;
    using Entries = std::map<std::string, Value>;

    // The entries of the file; a missing file is empty. A corrupt file throws
    // std::runtime_error with the reason.
    static Entries Read(const std::filesystem::path& path);
    // Replaces the file with these entries; the file gets the given permission bits.
    static void Write(const std::filesystem::path& path, const Entries& entries,
                      std::filesystem::perms permissions);
};

}  // namespace platform
