/*
 * Keeps downloaded copies on disk, each with a record beside it that says which remote version the
 * copy is. A copy counts as cached only when its record vouches for it, so the order in which
 * records and copies are removed and written matters. Paths come from GetPathInCache and
 * GetMetadataFilePath, and the writers use these same two. Records are written to a temporary file
 * from TemporaryPathBeside and renamed over the target by MoveIntoPlace, which downloads use as
 * well.
 */
#include "sync/cache/LocalCache.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/core/DurableFile.hpp"
#include "sync/cache/CacheNames.hpp"
#include "sync/json/Json.hpp"
#include "sync/util/DropboxSyncUtils.hpp"

namespace DBXSync::Cache {
namespace {

namespace fs = std::filesystem;
using Model::DBXFile;
using Utils::DropboxSyncUtils;

// Part of the cache folder's name: with another value, copies already on disk would no longer be
// found.
constexpr std::size_t TOKEN_PREFIX_CHARACTERS = 5;
// A key the store's records never carry, so records of older versions read as before.
constexpr std::string_view REMOTE_CONTENT_HASH_KEY = "remoteContentHash";

// Must be called before anything else can change errno.
[[noreturn]] void ThrowErrno(const std::string& what, const fs::path& path) {
    throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

// The first `count` code points of `text`.
std::string_view FirstCharacters(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t seen = 0; end < text.size() && seen < count; ++seen) {
        // Takes a lead byte, then its UTF-8 continuation bytes, so a character is never split: one
        // character of "äb" is 2 bytes. A text shorter than `count` comes back whole.
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return text.substr(0, end);
}

}  // namespace

LocalCache::LocalCache(fs::path persistentDataPath, std::string accessToken, DropboxSyncLog log)
    : _PersistentDataPath(std::move(persistentDataPath)),
      _accessToken(std::move(accessToken)),
      _log(log) {}

fs::path LocalCache::CacheFolderPathForToken() const {
    DropboxSyncUtils::ValidateAccessToken(_accessToken);
    return fs::absolute(_PersistentDataPath /
                        CacheNames::CopyName(FirstCharacters(_accessToken, TOKEN_PREFIX_CHARACTERS)));
}

fs::path LocalCache::GetPathInCache(std::string_view dropboxPath) const {
    fs::path location = CacheFolderPathForToken();
    const std::string normalized = DropboxSyncUtils::NormalizePath(dropboxPath);
    std::string_view rest(normalized);
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view component = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        // Dropping these keeps the path inside the token's folder. ".." is skipped, not resolved:
        // a normalized "/a/../b" gives a/b.
        if (component.empty() || component == "." || component == "..") continue;
        location /= CacheNames::CopyName(component);
    }
    return location;
}

fs::path LocalCache::GetMetadataFilePath(std::string_view dropboxPath) const {
    const fs::path location = GetPathInCache(dropboxPath);
    // The root is the cache folder itself; its metadata name stays inside it.
    if (location == CacheFolderPathForToken()) return location / METADATA_EXTENSION;
    return location.parent_path() / CacheNames::RecordName(location.filename().string());
}

bool LocalCache::IsFileCached(std::string_view dropboxPath) const {
    return RecordVouchesFor(ParseLocalRecord(GetMetadataFilePath(dropboxPath)),
                            GetPathInCache(dropboxPath));
}

// A copy is judged by its length, without reading it. A record with a remoteContentHash describes
// a copy that the remote has moved on from, so it does not vouch even when the length fits.
bool LocalCache::RecordVouchesFor(const std::optional<LocalRecord>& record, const fs::path& copy) {
    if (!record || record->file.deletedOnRemote || record->remoteContentHash) return false;
    std::error_code error;
    if (!fs::is_regular_file(copy, error)) return false;
    const auto size = fs::file_size(copy, error);
    return !error && static_cast<std::int64_t>(size) == record->file.filesize;
}

std::optional<DBXFile> LocalCache::GetLocalMetadataForFile(std::string_view dropboxFilePath) const {
    std::optional<LocalRecord> record = GetLocalRecord(dropboxFilePath);
    if (!record) return std::nullopt;
    // Describes the copy on disk; a differing remote hash noted in the record is dropped here, and
    // only GetLocalRecord shows it.
    return std::move(record->file);
}

std::optional<DBXFile> LocalCache::ParseLocalMetadata(const fs::path& localMetadataPath) {
    std::optional<LocalRecord> record = ParseLocalRecord(localMetadataPath);
    if (!record) return std::nullopt;
    return std::move(record->file);
}

// A missing, unreadable or malformed record gives nullopt, which callers treat as no record at
// all, so the file counts as not cached.
std::optional<LocalRecord> LocalCache::ParseLocalRecord(const fs::path& localMetadataPath) {
    std::ifstream in(localMetadataPath, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        std::optional<DBXFile> file = JSON::FromJson<DBXFile>(text);
        if (!file) return std::nullopt;
        LocalRecord record{std::move(*file), std::nullopt};
        // The text search spares most records a second parse. The key's text could also occur
        // inside a value, so the parsed object decides.
        if (text.find(REMOTE_CONTENT_HASH_KEY) != std::string::npos) {
            const std::optional<JsonObject> object = JSON::FromJson<JsonObject>(text);
            if (const auto hash = object ? object->Find(REMOTE_CONTENT_HASH_KEY) : std::nullopt) {
                if (const auto text = hash->TryGet<std::string>()) record.remoteContentHash = *text;
            }
        }
        return record;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<LocalRecord> LocalCache::GetLocalRecord(std::string_view dropboxFilePath) const {
    _log.Log("GetLocalMetadataForFile " + std::string(dropboxFilePath));
    const fs::path metadataPath = GetMetadataFilePath(dropboxFilePath);
    _log.Log("Local metadata path: " + metadataPath.string());
    return ParseLocalRecord(metadataPath);
}

// Notes what the remote holds now without downloading it. Without `copyHash` the copy is compared
// with its record by length alone.
void LocalCache::RecordRemoteState(std::string_view dropboxPath, const DBXFile& remote,
                                   const std::optional<std::string>& copyHash) const {
    const fs::path copy = GetPathInCache(dropboxPath);
    std::error_code error;
    const bool copyExists = fs::is_regular_file(copy, error);
    const auto copySize = copyExists ? fs::file_size(copy, error) : 0;
    // With no copy, or one that already has the remote content, the remote's metadata can stand as
    // the record; in the first case it still vouches for nothing, as there is no file.
    if (!copyExists || (copyHash && copyHash == remote.contentHash)) {
        WriteRecord(dropboxPath, {remote, std::nullopt});
        return;
    }
    const std::optional<LocalRecord> record = GetLocalRecord(dropboxPath);
    // True when the old record still fits the copy. If the size could not be read, `error` is set
    // and the copy counts as undescribed.
    const bool described = record && !record->file.deletedOnRemote && !error &&
                           static_cast<std::int64_t>(copySize) == record->file.filesize &&
                           (!copyHash || copyHash == record->file.contentHash);
    if (!described) {
        // Gone for good before a record of the same length may vouch for its place.
        DeleteFileFromCache(dropboxPath);
        platform::SyncFolderOf(copy);
        WriteRecord(dropboxPath, {remote, std::nullopt});
    } else if (record->file.contentHash == remote.contentHash) {
        WriteRecord(dropboxPath, {remote, std::nullopt});
    } else {
        // The copy is an older version that its record describes correctly. With record hash A and
        // remote hash B, the record keeps A and adds B: the copy stays on disk and identifiable,
        // but IsFileCached now returns false.
        WriteRecord(dropboxPath, {record->file, remote.contentHash});
    }
}

void LocalCache::SaveFileMetadata(const DBXFile& fileMetadata) const {
    // Metadata without a path is filed as the root's record.
    SaveFileMetadataFor(fileMetadata.path.value_or("/"), fileMetadata);
}

void LocalCache::SaveFileMetadataFor(std::string_view dropboxPath,
                                     const DBXFile& fileMetadata) const {
    WriteRecord(dropboxPath, {fileMetadata, std::nullopt});
}

void LocalCache::WriteRecord(std::string_view dropboxPath, const LocalRecord& record) const {
    std::string text = JSON::ToJson(record.file);
    if (record.remoteContentHash) {
        // Reopens the object to add one member: {"a":1} becomes {"a":1,"remoteContentHash":"x"}.
        // This relies on ToJson ending in the closing brace with nothing after it, and on the
        // object having a member already.
        text.pop_back();
        text += ",\"";
        text += REMOTE_CONTENT_HASH_KEY;
        text += "\":";
        text += JSON::ToJson(*record.remoteContentHash);
        text += '}';
    }
    const fs::path target = GetMetadataFilePath(dropboxPath);
    // Neither the record nor its folder is flushed: a record lost or left empty by a crash
    // makes its file count as not cached, which costs one more download, never a wrong copy.
    // A record is a new file renamed over the old, so no crash leaves a mix of the two.
    WriteFileThrough(TemporaryPathBeside(target), target,
                     std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                     false);
}

void LocalCache::RemoveFileMetadata(std::string_view dropboxPath) const {
    const fs::path metadata = GetMetadataFilePath(dropboxPath);
    if (::unlink(metadata.c_str()) != 0) {
        // No record is the wanted result, so this is not a failure.
        if (errno == ENOENT) return;
        ThrowErrno("cannot remove", metadata);
    }
    // DownloadToCache replaces the copy right after this, so the removal has to reach the disk
    // first; otherwise a crash could bring the old record back beside the new copy.
    platform::SyncFolderOf(metadata);
}

// Removes the copy only; its record stays, and without a file it no longer vouches. The cache
// folder itself is never removed.
void LocalCache::DeleteFileFromCache(std::string_view dropboxPath) const {
    _log.Log("DeleteFileFromCache: " + std::string(dropboxPath));
    const fs::path copy = GetPathInCache(dropboxPath);
    std::error_code error;
    if (copy != CacheFolderPathForToken() && fs::is_regular_file(copy, error)) {
        fs::remove(copy, error);
    }
}

// Creates the target's folder if needed and throws when that fails. The name is in the same folder
// as the target, so the later rename stays within one file system.
fs::path LocalCache::TemporaryPathBeside(const fs::path& target) const {
    const fs::path folder = target.parent_path();
    fs::create_directories(folder);
    bool first = false;
    {
        // The lock covers only the set, so one caller per folder does the sweep while others go
        // on. Their new files survive it, because they carry the id of this running process.
        std::lock_guard lock(_sweptLock);
        first = _sweptFolders.insert(folder).second;
    }
    if (first) CacheNames::RemoveLeftoversIn(folder);
    return CacheNames::TemporaryNameIn(folder);
}

void LocalCache::RemoveLeftoversBelow(const fs::path& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) return;
    // The recursive walk does not yield its starting folder, so that one is swept here.
    CacheNames::RemoveLeftoversIn(folder);
    for (auto entry = fs::recursive_directory_iterator(folder, error);
         !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        if (entry->is_directory(error)) CacheNames::RemoveLeftoversIn(entry->path());
    }
}

void LocalCache::MoveIntoPlace(const fs::path& temporary, const fs::path& target,
                               platform::FolderFlush flush) {
    if (const int failure = platform::RenameDurably(temporary, target, flush)) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        // Removing the temporary file may have changed errno, and the error thrown should name the
        // failed rename.
        errno = failure;
        ThrowErrno("cannot move the new file into place at", target);
    }
}

void LocalCache::WriteFileThrough(const fs::path& temporary, const fs::path& target,
                                  std::span<const std::uint8_t> bytes, bool durable) {
    // O_EXCL makes an existing file of that name an error, so another writer's data is never
    // overwritten.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) ThrowErrno("cannot create a temporary file beside", target);
    const int failure = platform::WriteFlushClose(
        fd, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), durable);
    if (failure != 0) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        errno = failure;
        ThrowErrno("cannot write", target);
    }
    // The rename comes only after a complete write, so a failed one leaves the old target as it
    // was.
    MoveIntoPlace(temporary, target,
                  durable ? platform::FolderFlush::Always : platform::FolderFlush::Never);
}

}  // namespace DBXSync::Cache
