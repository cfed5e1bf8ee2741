#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

namespace store {

// The names in the store's folders by their lower case, so that finding a name costs the same
// however many entries its folder holds. The kernel reports every change to an indexed folder
// (inotify), the store's own and any made to the folder by hand, and the index follows them
// before each lookup; a report is queued by the very call that makes the change, so a change
// made before a request was sent is always seen by it. Not thread-safe: the store calls it under
// its lock.
class FolderIndex {
  public:
    FolderIndex();
    ~FolderIndex();
    FolderIndex(const FolderIndex&) = delete;
    FolderIndex& operator=(const FolderIndex&) = delete;

    // The name stored in `folder` (whose status is `status`) that lower-cases to `lower`; the
    // least of them byte-wise when names differing only in case were made by hand.
    std::optional<std::string> Find(const std::filesystem::path& folder, const struct stat& status,
                                    const std::string& lower);

  private:
    using Key = std::pair<dev_t, ino_t>;
    // Every name as "lower\0stored": a lookup is one ordered search, and names differing only
    // in case sit side by side.
    using Names = std::set<std::string>;
    struct Watched {
        Key key;
        Names names;
    };

    // Applies the changes reported since the last call.
    void Follow();
    void ForgetAll();
    static std::optional<std::string> FindIn(const Names& names, const std::string& lower);
    // For a folder the kernel will not watch (too many watches): a look at every entry.
    static std::optional<std::string> Scan(const std::filesystem::path& folder,
                                           const std::string& lower);

    int notify_ = -1;
    std::map<Key, int> watches_;
    std::unordered_map<int, Watched> folders_;
};

}  // namespace store
