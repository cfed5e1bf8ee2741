/*
 * Serves a folder on disk as a case-insensitive store and answers in JSON. Public calls take
 * mutex_, and those given a path resolve it through Locate, which finds how much of it exists and
 * under which stored names. Writes go on through MakeParents to their place on disk, and Describe
 * turns an item into metadata. The maps of hashes and client times are shared by these calls, and
 * the private helpers rely on the caller holding the lock. Uploads are received in a staging
 * folder inside the root and renamed into place.
 */
#include "tools/store-server/Store.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <stdexcept>

#include "tools/store-server/ApiError.hpp"
#include "tools/store-server/ContentHash.hpp"

namespace store {
namespace {

namespace fs = std::filesystem;

// Where uploads are received before they move into place; hidden from every caller.
constexpr const char* kStagingName = ".ringfall-store-uploads";

struct stat StatusOf(const fs::path& disk) {
    struct stat status {};
    if (::lstat(disk.c_str(), &status) != 0) {
        throw std::runtime_error("cannot inspect " + disk.string());
    }
    return status;
}

bool IsItem(const struct stat& status) {
    return S_ISDIR(status.st_mode) || S_ISREG(status.st_mode);
}

// Nanoseconds let two changes within one second differ in RevOf and in the hash cache; 2 s and 5
// ns give 2000000005.
std::int64_t ModifiedNs(const struct stat& status) {
    return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

std::string FormatTime(std::time_t seconds) {
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Changes whenever the file's bytes are replaced: a new inode, time or size.
std::string RevOf(const struct stat& status) {
    // The colons keep neighbouring numbers apart, so 1 and 23 do not read the same as 12 and 3.
    return Sha256Hex(std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) + ":" +
                     std::to_string(ModifiedNs(status)) + ":" + std::to_string(status.st_size))
        .substr(0, 16);
}

// The number goes before the last dot: "a.tar.gz" with 1 becomes "a.tar (1).gz". A name without a
// dot, or whose only dot comes first, as in ".profile", gets it at the end.
std::string NumberedName(const std::string& name, int number) {
    const auto dot = name.rfind('.');
    const std::string suffix = " (" + std::to_string(number) + ")";
    if (dot == std::string::npos || dot == 0) return name + suffix;
    return name.substr(0, dot) + suffix + name.substr(dot);
}

// Callers test for the root before they use a path as a target, because Name() and MakeParents
// read the last name, which the root does not have.
[[noreturn]] void RootUnsupported(const std::string& argument) {
    throw BadRequest(argument + ": The root folder is unsupported.");
}

}  // namespace

Store::Store(fs::path root, std::size_t pageSize)
    : root_(fs::canonical(root)), staging_(root_ / kStagingName), cursors_(pageSize) {
    fs::create_directories(staging_);
    // NewStagingFile counts from 1 again in each run, so files left by an earlier run would
    // collide with its names.
    for (const auto& left : fs::directory_iterator(staging_)) fs::remove_all(left.path());
}

// Only the first name counts, so the same name deeper in the tree is allowed. kStagingName must
// stay in lower case for this comparison to match.
bool Store::IsReserved(const StorePath& path) const {
    return !path.IsRoot() && LowerCase(path.Names().front()) == kStagingName;
}

std::vector<std::pair<std::string, struct stat>> Store::Children(const fs::path& folder) const {
    struct Child {
        std::string lower;
        std::string name;
        struct stat status;
    };
    std::vector<Child> children;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path() == staging_) continue;
        struct stat status {};
        // Symbolic links are not items: the store never reaches outside its folder.
        if (::lstat(entry.path().c_str(), &status) != 0 || !IsItem(status)) continue;
        std::string name = entry.path().filename().string();
        // Braces evaluate from left to right, so the lower-case copy is made before the name is
        // moved from.
        children.push_back({LowerCase(name), std::move(name), status});
    }
    // Names on disk that differ only in case, such as "A" and "a", have equal lower forms;
    // comparing the names themselves then fixes their order.
    std::sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
        return a.lower != b.lower ? a.lower < b.lower : a.name < b.name;
    });
    std::vector<std::pair<std::string, struct stat>> sorted;
    sorted.reserve(children.size());
    for (auto& child : children) sorted.emplace_back(std::move(child.name), child.status);
    return sorted;
}

fs::path Store::DiskOf(const StorePath& stored) const {
    fs::path disk = root_;
    for (const auto& name : stored.Names()) disk /= name;
    return disk;
}

// Walks down from the root and stops at the first name without an item. For "/Docs/new/a.txt"
// where only "docs" exists, matched is 1 and disk, status and stored describe "docs". The root
// gives matched 0, which Found accepts as complete.
Store::Located Store::Locate(const StorePath& path) {
    Located found;
    found.disk = root_;
    found.status = StatusOf(root_);
    for (const auto& name : path.Names()) {
        // Reached only while names remain below a file, so "/a.txt/b" sets the flag and "/a.txt"
        // alone does not.
        if (!found.IsFolder()) {
            found.fileInTheWay = true;
            break;
        }
        const auto stored = index_.Find(found.disk, found.status, LowerCase(name));
        if (!stored) break;
        const fs::path disk = found.disk / *stored;
        struct stat status {};
        // Symbolic links are not items: the store never reaches outside its folder.
        if (disk == staging_ || ::lstat(disk.c_str(), &status) != 0 || !IsItem(status)) break;
        found.disk = disk;
        found.status = status;
        found.stored.push_back(*stored);
        ++found.matched;
    }
    return found;
}

// Existing names keep their stored case and new ones take the case of the request. With "docs"
// stored, "/Docs/New/a.txt" creates "docs/New" and returns "docs/New/a.txt".
std::pair<fs::path, StorePath> Store::MakeParents(const StorePath& path, const Located& found) {
    fs::path disk = found.disk;
    auto stored = found.stored;
    const auto& names = path.Names();
    for (std::size_t i = found.matched; i + 1 < names.size(); ++i) {
        disk /= names[i];
        fs::create_directory(disk);
        stored.push_back(names[i]);
    }
    stored.push_back(names.back());
    return {disk / names.back(), StorePath(std::move(stored))};
}

// On return, found holds Locate's answer for the returned target, from which MakeParents knows
// which folders are missing.
StorePath Store::FreeTarget(const StorePath& path, const std::string& tag, bool autorename,
                            Located& found) {
    // Locate reports the staging folder as missing, so without this test its name would look free
    // to a write.
    if (IsReserved(path)) throw ApiError({tag, "disallowed_name"});
    StorePath target = path;
    for (int number = 1;; ++number) {
        found = Locate(target);
        if (found.fileInTheWay) throw ApiError({tag, "conflict", "file_ancestor"});
        if (!found.Found(target)) return target;
        if (!autorename) throw ApiError({tag, "conflict", found.IsFolder() ? "folder" : "file"});
        // Numbers are added to the requested name, not to the last attempt: when "a.txt" and "a
        // (1).txt" are taken, "a (2).txt" comes next.
        target = path.Parent().Child(NumberedName(path.Name(), number));
    }
}

Json Store::Describe(const fs::path& disk, const StorePath& stored, const struct stat& status,
                     bool withTag) {
    const bool folder = S_ISDIR(status.st_mode);
    Json item;
    if (withTag) item[".tag"] = folder ? "folder" : "file";
    item["name"] = stored.Name();
    item["id"] = ids_.IdFor(status);
    if (!folder) {
        const std::string serverModified = FormatTime(status.st_mtim.tv_sec);
        const auto client = clientModified_.find(item["id"].get<std::string>());
        item["client_modified"] = client != clientModified_.end() ? client->second : serverModified;
        item["server_modified"] = serverModified;
        item["rev"] = RevOf(status);
        item["size"] = static_cast<std::int64_t>(status.st_size);
    }
    item["path_lower"] = stored.Lower();
    item["path_display"] = stored.Display();
    if (!folder) {
        item["is_downloadable"] = true;
        item["content_hash"] = ContentHashOf(disk, status);
    }
    return item;
}

std::string Store::ContentHashOf(const fs::path& disk, const struct stat& status) {
    // A file not seen before gets an entry with an empty hash here, which forces the first
    // computation. Later a changed time or size forces another.
    auto& cached = hashes_[{status.st_dev, status.st_ino}];
    if (cached.hash.empty() || cached.modifiedNs != ModifiedNs(status) ||
        cached.size != status.st_size) {
        cached = {ModifiedNs(status), status.st_size, ContentHashOfFile(disk)};
    }
    return cached.hash;
}

// A folder's path is added before its contents, and siblings keep the order that Children gives
// them.
void Store::Collect(const fs::path& disk, const StorePath& stored, bool recursive,
                    ListingCursors::Paths& paths) const {
    for (const auto& [name, status] : Children(disk)) {
        const StorePath child = stored.Child(name);
        paths.push_back(child.Display());
        if (recursive && S_ISDIR(status.st_mode)) Collect(disk / name, child, recursive, paths);
    }
}

// A page can hold fewer entries than it has paths, even none, while has_more is still true.
Json Store::PageJson(const ListingCursors::Page& page) {
    Json answer;
    answer["entries"] = Json::array();
    for (const auto& display : page.paths) {
        const StorePath path = StorePath::FromDisplay(display);
        const fs::path disk = DiskOf(path);
        struct stat status {};
        // Gone since the listing began: a later page tells what is there now, as the store's
        // own cursors do.
        if (::lstat(disk.c_str(), &status) != 0 || !IsItem(status)) continue;
        answer["entries"].push_back(Describe(disk, path, status, true));
    }
    answer["cursor"] = page.cursor;
    answer["has_more"] = page.hasMore;
    return answer;
}

// Must run before the items are removed, since their status supplies the keys. The file system may
// give a freed inode number to a new file, which must not find the old hash.
void Store::ForgetTree(const fs::path& disk) {
    const auto status = StatusOf(disk);
    ids_.Forget(status);
    hashes_.erase({status.st_dev, status.st_ino});
    if (!S_ISDIR(status.st_mode)) return;
    for (const auto& entry : fs::directory_iterator(disk)) {
        struct stat child {};
        if (::lstat(entry.path().c_str(), &child) == 0 && IsItem(child)) ForgetTree(entry.path());
    }
}

Json Store::Metadata(const StorePath& path) {
    std::lock_guard lock(mutex_);
    if (path.IsRoot()) RootUnsupported("path");
    const auto found = Locate(path);
    if (!found.Found(path)) throw ApiError({"path", "not_found"});
    return Describe(found.disk, found.Stored(), found.status, true);
}

// The whole listing is gathered here and cursors_ hands it out in pages, so an item added under a
// new path afterwards does not appear in later pages.
Json Store::ListFolder(const StorePath& path, bool recursive, std::size_t limit) {
    std::lock_guard lock(mutex_);
    const auto found = Locate(path);
    if (!found.Found(path)) throw ApiError({"path", "not_found"});
    if (!found.IsFolder()) throw ApiError({"path", "not_folder"});
    ListingCursors::Paths paths;
    // A recursive listing of a folder other than the root starts with the folder itself.
    if (recursive && !path.IsRoot()) paths.push_back(found.Stored().Display());
    Collect(found.disk, found.Stored(), recursive, paths);
    return PageJson(cursors_.Start(std::move(paths), limit));
}

Json Store::ListFolderContinue(const std::string& cursor) {
    std::lock_guard lock(mutex_);
    return PageJson(cursors_.Continue(cursor));
}

Json Store::CreateFolder(const StorePath& path, bool autorename) {
    std::lock_guard lock(mutex_);
    if (path.IsRoot()) RootUnsupported("path");
    Located found;
    const StorePath target = FreeTarget(path, "path", autorename, found);
    const auto [disk, stored] = MakeParents(target, found);
    fs::create_directory(disk);
    Json answer;
    answer["metadata"] = Describe(disk, stored, StatusOf(disk), false);
    return answer;
}

Json Store::Delete(const StorePath& path) {
    std::lock_guard lock(mutex_);
    if (path.IsRoot()) RootUnsupported("path");
    const auto found = Locate(path);
    if (!found.Found(path)) throw ApiError({"path_lookup", "not_found"});
    Json answer;
    // Described before the removal, because a file's hash may have to be read from its bytes.
    answer["metadata"] = Describe(found.disk, found.Stored(), found.status, true);
    ForgetTree(found.disk);
    fs::remove_all(found.disk);
    return answer;
}

Json Store::Move(const StorePath& from, const StorePath& to, bool autorename) {
    std::lock_guard lock(mutex_);
    if (from.IsRoot()) RootUnsupported("from_path");
    if (to.IsRoot()) RootUnsupported("to_path");
    const auto source = Locate(from);
    if (!source.Found(from)) throw ApiError({"from_lookup", "not_found"});
    Json answer;
    // Must come before FreeTarget, which would find the source itself at the target and report a
    // conflict. Moving "/docs" to "/Docs" changes the last name only; the folders above keep their
    // stored case.
    if (from.Lower() == to.Lower()) {
        // Only the case of the name may change.
        if (source.Stored().Display() == to.Display())
            throw ApiError({"duplicated_or_nested_paths"});
        const fs::path renamed = source.disk.parent_path() / to.Name();
        fs::rename(source.disk, renamed);
        answer["metadata"] =
            Describe(renamed, source.Stored().Parent().Child(to.Name()), StatusOf(renamed), true);
        return answer;
    }
    // Tested before MakeParents, which would otherwise create folders inside the source: moving
    // "/a" to "/a/b/c" would first make "/a/b".
    if (source.IsFolder() && from.Contains(to)) throw ApiError({"cant_move_folder_into_itself"});
    Located found;
    const StorePath target = FreeTarget(to, "to", autorename, found);
    const auto [disk, stored] = MakeParents(target, found);
    // A rename keeps the inode, so the cached hashes of a moved file, or of the files in a moved
    // folder, still apply.
    fs::rename(source.disk, disk);
    answer["metadata"] = Describe(disk, stored, StatusOf(disk), true);
    return answer;
}

fs::path Store::NewStagingFile() {
    std::lock_guard lock(mutex_);
    return staging_ / ("upload-" + std::to_string(++nextStaging_));
}

// The refusals come before the first change on disk, so a refused upload leaves the stored items
// as they were and the staged file in its place.
Json Store::CommitUpload(const UploadCommit& commit) {
    std::lock_guard lock(mutex_);
    if (commit.path.IsRoot()) RootUnsupported("path");
    if (commit.expectedHash && *commit.expectedHash != commit.contentHash) {
        throw ApiError({"content_hash_mismatch"});
    }
    if (IsReserved(commit.path)) throw ApiError({"path", "disallowed_name"});
    Located found = Locate(commit.path);
    if (found.fileInTheWay) throw ApiError({"path", "conflict", "file_ancestor"});
    StorePath target = commit.path;
    std::optional<struct stat> replaced;
    // The mode matters only when an item exists at the path; an Update to a missing path simply
    // creates the file.
    if (found.Found(commit.path)) {
        if (found.IsFolder()) throw ApiError({"path", "conflict", "folder"});
        // An Update replaces the file only while its rev still matches the one on disk. With a
        // stale rev it is treated like Add: a free name with autorename, otherwise a conflict.
        const bool mayReplace = commit.mode.kind == UploadMode::Kind::Overwrite ||
                                (commit.mode.kind == UploadMode::Kind::Update &&
                                 commit.mode.rev == RevOf(found.status));
        if (mayReplace) {
            replaced = found.status;
        } else if (commit.autorename) {
            target = FreeTarget(commit.path, "path", true, found);
        } else {
            throw ApiError({"path", "conflict", "file"});
        }
    }
    // A replaced file keeps its stored spelling: an upload to "/A.TXT" over "a.txt" stays "a.txt".
    const auto [disk, stored] =
        replaced ? std::pair{found.disk, found.Stored()} : MakeParents(target, found);
    fs::rename(commit.staged, disk);
    const auto status = StatusOf(disk);
    if (replaced) {
        // The new bytes have another inode, so the id is handed over before IdFor is asked for it
        // below.
        ids_.Hand(*replaced, status);
        hashes_.erase({replaced->st_dev, replaced->st_ino});
    }
    // Storing the hash that came with the upload spares Describe from reading the whole file
    // again.
    hashes_[{status.st_dev, status.st_ino}] = {ModifiedNs(status), status.st_size,
                                               commit.contentHash};
    const std::string id = ids_.IdFor(status);
    if (commit.clientModified) {
        clientModified_[id] = *commit.clientModified;
    } else {
        // When a replaced file's id lives on, its old client time would otherwise be shown for the
        // new bytes.
        clientModified_.erase(id);
    }
    return Describe(disk, stored, status, false);
}

Download Store::OpenDownload(const StorePath& path) {
    std::lock_guard lock(mutex_);
    if (path.IsRoot()) RootUnsupported("path");
    const auto found = Locate(path);
    if (!found.Found(path)) throw ApiError({"path", "not_found"});
    if (found.IsFolder()) throw ApiError({"path", "not_file"});
    Download download;
    // The descriptor stays on this file once opened, so a later replacement or deletion at the
    // path does not change which bytes the download reads.
    download.fd = ::open(found.disk.c_str(), O_RDONLY | O_CLOEXEC);
    if (download.fd < 0) throw std::runtime_error("cannot open " + found.disk.string());
    download.size = found.status.st_size;
    download.metadata = Describe(found.disk, found.Stored(), found.status, false);
    return download;
}

}  // namespace store
