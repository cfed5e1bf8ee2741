#pragma once

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/store-server/FolderIndex.hpp"
#include "tools/store-server/ItemIds.hpp"
#include "tools/store-server/ListingCursors.hpp"
#include "tools/store-server/StorePath.hpp"

namespace store {

using Json = nlohmann::ordered_json;

// How an upload treats a file already at its path.
struct UploadMode {
    enum class Kind { Add, Overwrite, Update } kind = Kind::Add;
    std::string rev;  // for Update: the revision that may be replaced
};

struct UploadCommit {
    std::filesystem::path staged;  // the received bytes, in the staging folder
    StorePath path;
    UploadMode mode;
    bool autorename = false;
    std::optional<std::string> clientModified;
    std::string contentHash;  // of the staged bytes
    std::optional<std::string> expectedHash;
};

struct Download {
    int fd = -1;  // the caller closes it
    std::int64_t size = 0;
    Json metadata;
};

// The store, backed by a folder on disk. Names are matched without regard to case, kept in
// the case they were first given, and every call is one consistent step under one lock.
// Errors leave as ApiError (409) or BadRequest (400).
class Store {
  public:
    Store(std::filesystem::path root, std::size_t pageSize);

    Json Metadata(const StorePath& path);
    Json ListFolder(const StorePath& path, bool recursive, std::size_t limit);
    Json ListFolderContinue(const std::string& cursor);
    Json CreateFolder(const StorePath& path, bool autorename);
    Json Delete(const StorePath& path);
    Json Move(const StorePath& from, const StorePath& to, bool autorename);
    // A new, empty file in the staging folder for an upload's bytes.
    std::filesystem::path NewStagingFile();
    Json CommitUpload(const UploadCommit& commit);
    Download OpenDownload(const StorePath& path);

  private:
    // How much of a path exists: the first `matched` names, found at `disk` under the names
    // they are stored with. `fileInTheWay` marks a file where a folder is needed.
    struct Located {
        std::size_t matched = 0;
        std::filesystem::path disk;
        std::vector<std::string> stored;
        struct stat status {};
        bool fileInTheWay = false;
        bool Found(const StorePath& path) const { return matched == path.Names().size(); }
        bool IsFolder() const { return S_ISDIR(status.st_mode); }
        StorePath Stored() const { return StorePath(stored); }
    };

    Located Locate(const StorePath& path);
    std::vector<std::pair<std::string, struct stat>> Children(
        const std::filesystem::path& folder) const;
    // Creates the missing folders of `path` below what `found` located; returns the disk
    // location and stored path of `path` itself (not created).
    std::pair<std::filesystem::path, StorePath> MakeParents(const StorePath& path,
                                                            const Located& found);
    // Locates a write target: refuses a reserved name, a file in the way and, unless
    // `autorename` finds a free name, an existing item (reported by `conflictTags`).
    StorePath FreeTarget(const StorePath& path, const std::string& tag, bool autorename,
                         Located& found);
    void Collect(const std::filesystem::path& disk, const StorePath& stored, bool recursive,
                 ListingCursors::Paths& paths) const;
    // A listing's page with its entries described as they are now.
    Json PageJson(const ListingCursors::Page& page);
    std::filesystem::path DiskOf(const StorePath& stored) const;
    void ForgetTree(const std::filesystem::path& disk);
    Json Describe(const std::filesystem::path& disk, const StorePath& stored,
                  const struct stat& status, bool withTag);
    std::string ContentHashOf(const std::filesystem::path& disk, const struct stat& status);
    bool IsReserved(const StorePath& path) const;

    struct CachedHash {
        std::int64_t modifiedNs;
        std::int64_t size;
        std::string hash;
    };

    std::mutex mutex_;
    std::filesystem::path root_;
    std::filesystem::path staging_;
    FolderIndex index_;
    ItemIds ids_;
    ListingCursors cursors_;
    std::map<std::string, std::string> clientModified_;  // by id
    std::map<std::pair<dev_t, ino_t>, CachedHash> hashes_;
    std::uint64_t nextStaging_ = 0;
};

}  // namespace store
