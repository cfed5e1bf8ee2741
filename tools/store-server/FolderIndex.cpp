/*
 * Finds the stored spelling of a name in a folder from its lower-case form without reading the
 * folder each time. Find lists a folder once, keeps its names in memory and applies the changes
 * inotify reports before each answer; where watching is not possible it falls back to Scan.
 * `watches_` leads from a folder's identity to its watch and `folders_` from the watch to its
 * names, so both must change together. Nothing here takes a lock, so calls on one index must not
 * overlap.
 */
#include "tools/store-server/FolderIndex.hpp"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

#include "tools/store-server/StorePath.hpp"

namespace store {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR | IN_EXCL_UNLINK;

// "Readme" becomes "readme", a NUL and "Readme". A file name cannot contain NUL, so the lower-case
// part ends unambiguously.
std::string Entry(const std::string& stored) {
    return LowerCase(stored) + '\0' + stored;
}

}  // namespace

FolderIndex::FolderIndex() : notify_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FolderIndex::~FolderIndex() {
    if (notify_ >= 0) ::close(notify_);
}

std::optional<std::string> FolderIndex::FindIn(const Names& names, const std::string& lower) {
    const std::string prefix = lower + '\0';
    const auto found = names.lower_bound(prefix);
    // If several spellings share a lower-case form, the first in order wins, such as "README"
    // before "Readme"; Scan picks the least name to give the same answer.
    if (found == names.end() || !found->starts_with(prefix)) return std::nullopt;
    return found->substr(prefix.size());
}

std::optional<std::string> FolderIndex::Scan(const fs::path& folder, const std::string& lower) {
    std::optional<std::string> least;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        if (LowerCase(name) == lower && (!least || name < *least)) least = std::move(name);
    }
    return least;
}

void FolderIndex::ForgetAll() {
    // Removing a watch queues an IN_IGNORED event for it; Follow skips that one because the watch
    // is no longer in `folders_`.
    for (const auto& [key, watch] : watches_) ::inotify_rm_watch(notify_, watch);
    watches_.clear();
    folders_.clear();
}

void FolderIndex::Follow() {
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(notify_, buffer, sizeof buffer);
        // The descriptor does not block, so read fails once no events are left, and that ends the
        // loop.
        if (got <= 0) return;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Moving on before the event is handled lets every `continue` below reach the next
            // one.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                // Changes were lost: every folder is read again when next asked about.
                ForgetAll();
                continue;
            }
            const auto folder = folders_.find(event->wd);
            if (folder == folders_.end()) continue;
            if (event->mask & IN_IGNORED) {
                watches_.erase(folder->second.key);
                folders_.erase(folder);
                continue;
            }
            const std::string name(event->name, ::strnlen(event->name, event->len));
            if (event->mask & (IN_CREATE | IN_MOVED_TO)) folder->second.names.insert(Entry(name));
            if (event->mask & (IN_DELETE | IN_MOVED_FROM)) folder->second.names.erase(Entry(name));
        }
    }
}

std::optional<std::string> FolderIndex::Find(const fs::path& folder, const struct stat& status,
                                             const std::string& lower) {
    if (notify_ < 0) return Scan(folder, lower);
    Follow();
    // Device and inode identify the folder, so different paths to it share one watch.
    const Key key{status.st_dev, status.st_ino};
    if (const auto known = watches_.find(key); known != watches_.end()) {
        return FindIn(folders_.at(known->second).names, lower);
    }
    // Watched first, then read: a change made while the folder is read is reported after it.
    const int watch = ::inotify_add_watch(notify_, folder.c_str(), kChanges);
    if (watch < 0) return Scan(folder, lower);
    Watched& watched = folders_[watch];
    watched.key = key;
    watches_[key] = watch;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        watched.names.insert(Entry(entry->path().filename().string()));
    }
    // A partly read folder must not be kept, or names it does hold would be reported as absent.
    if (error) {
        ::inotify_rm_watch(notify_, watch);
        watches_.erase(key);
        folders_.erase(watch);
        return Scan(folder, lower);
    }
    Follow();
    // Follow may just have dropped this folder, leaving `watched` dangling, so it is looked up
    // again.
    const auto known = watches_.find(key);
    return known == watches_.end() ? Scan(folder, lower)
                                   : FindIn(folders_.at(known->second).names, lower);
}

}  // namespace store
