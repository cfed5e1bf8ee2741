#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// A small typed key-value file: a header line, then one "i|s <key> <value>" line per
// entry with spaces, line breaks and '%' percent-encoded. A file without the header (or with
// a damaged one) reads too, its first line as an entry when it is one. Written atomically: a temporary
// file beside the target, flushed to disk, then renamed over it.
class KeyValueFile {
  public:
    using Value = std::variant<int, std::string>;
    using Entries = std::map<std::string, Value>;

    // What a file's text holds: the entries of its good lines, and one fault for each line
    // that could not be read ("line 3 has a bad integer"). Faults never quote the text.
    struct Contents {
        Entries entries;
        std::vector<std::string> faults;
    };

    // The file's bytes; none when it does not exist. Throws std::runtime_error when it
    // exists but cannot be read (no permission, a folder in its place, an I/O error).
    static std::optional<std::string> Load(const std::filesystem::path& path);
    static Contents Parse(const std::string& text);

    // The entries of the file; a missing file is empty. A corrupt or unreadable file throws
    // std::runtime_error with the reason.
    static Entries Read(const std::filesystem::path& path);
    // Replaces the file with these entries; the file gets the given permission bits.
    static void Write(const std::filesystem::path& path, const Entries& entries,
                      std::filesystem::perms permissions);
    // Creates a new file holding exactly these bytes, flushed to disk; false when something
    // of that name exists already. Throws std::runtime_error on any other failure.
    static bool CreateWith(const std::filesystem::path& path, const std::string& bytes);
};

}  // namespace platform
