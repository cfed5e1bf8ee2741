/*
 * Maps remote paths to places below a cache folder named after the token's prefix, and keeps
 * copies and their metadata files there. GetMetadataFilePath builds on GetPathInCache, so lookups,
 * writes and removals agree on where a file lies. A write goes through NewTemporaryFileBeside, is
 * filled and flushed, and ends in MoveIntoPlace, whose rename needs both names on one file system.
 * Reading treats a record that cannot be opened or parsed as no record, while a failed write or
 * removal of a record throws.
 */
#include "sync/cache/LocalCache.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "sync/json/Json.hpp"
#include "sync/util/DropboxSyncUtils.hpp"

namespace DBXSync::Cache {
namespace {

namespace fs = std::filesystem;
using Model::DBXFile;
using Utils::DropboxSyncUtils;

constexpr std::size_t TOKEN_PREFIX_CHARACTERS = 5;

[[noreturn]] void ThrowErrno(const std::string& what, const fs::path& path) {
    throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

// One path component as a file name of its own: "/" and control characters (NUL among them)
// written as %XX.
std::string SafeComponent(std::string_view component) {
    std::string safe;
    for (const char c : component) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '/') {
            // Room for the three characters of the escape and the closing NUL: a line feed becomes
            // %0A.
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", byte);
            safe += escape;
        } else {
            safe += c;
        }
    }
    return safe;
}

// The first `count` code points of `text`.
std::string_view FirstCharacters(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t seen = 0; end < text.size() && seen < count; ++seen) {
        // Continuation bytes (10xxxxxx) are taken together with their lead byte, so valid UTF-8 is
        // not cut inside a character. With a count of 5, é followed by abcdef gives six bytes: two
        // for é and four for abcd.
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return text.substr(0, end);
}

// A rename or unlink is recorded in the folder, so the folder itself is flushed to make it outlast
// a crash. This is best effort: the caller is not told when it fails.
void SyncFolderOf(const fs::path& file) {
    const int fd = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

LocalCache::LocalCache(fs::path persistentDataPath, std::string accessToken, DropboxSyncLog log)
    : _PersistentDataPath(std::move(persistentDataPath)),
      _accessToken(std::move(accessToken)),
      _log(log) {}

fs::path LocalCache::CacheFolderPathForToken() const {
    DropboxSyncUtils::ValidateAccessToken(_accessToken);
    return fs::absolute(_PersistentDataPath /
                        SafeComponent(FirstCharacters(_accessToken, TOKEN_PREFIX_CHARACTERS)));
}

fs::path LocalCache::GetPathInCache(std::string_view dropboxPath) const {
    fs::path location = CacheFolderPathForToken();
    const std::string normalized = DropboxSyncUtils::NormalizePath(dropboxPath);
    std::string_view rest(normalized);
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view component = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        // Parent steps are dropped, not resolved: /docs/../a.txt gives docs/a.txt below the cache
        // folder. The root, with no components left, gives the cache folder itself.
        if (component.empty() || component == "." || component == "..") continue;
        location /= SafeComponent(component);
    }
    return location;
}

fs::path LocalCache::GetMetadataFilePath(std::string_view dropboxPath) const {
    fs::path location = GetPathInCache(dropboxPath);
    // The root is the cache folder itself; its metadata name stays inside it.
    if (location == CacheFolderPathForToken()) return location / METADATA_EXTENSION;
    // Extends the file name rather than adding a component: a.txt becomes a.txt.dbxsync.
    location += METADATA_EXTENSION;
    return location;
}

bool LocalCache::IsFileCached(std::string_view dropboxPath) const {
    const std::optional<DBXFile> metadata = ParseLocalMetadata(GetMetadataFilePath(dropboxPath));
    if (!metadata) return false;
    std::error_code error;
    const fs::path copy = GetPathInCache(dropboxPath);
    if (!fs::is_regular_file(copy, error)) return false;
    const auto size = fs::file_size(copy, error);
    return !error && static_cast<std::int64_t>(size) == metadata->filesize;
}

std::optional<DBXFile> LocalCache::GetLocalMetadataForFile(std::string_view dropboxFilePath) const {
    _log.Log("GetLocalMetadataForFile " + std::string(dropboxFilePath));
    const fs::path metadataPath = GetMetadataFilePath(dropboxFilePath);
    _log.Log("Local metadata path: " + metadataPath.string());
    return ParseLocalMetadata(metadataPath);
}

std::optional<DBXFile> LocalCache::ParseLocalMetadata(const fs::path& localMetadataPath) {
    std::ifstream in(localMetadataPath, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        return JSON::FromJson<DBXFile>(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void LocalCache::SaveFileMetadata(const DBXFile& fileMetadata) const {
    SaveFileMetadataFor(fileMetadata.path.value_or("/"), fileMetadata);
}

void LocalCache::SaveFileMetadataFor(std::string_view dropboxPath,
                                     const DBXFile& fileMetadata) const {
    const std::string text = JSON::ToJson(fileMetadata);
    WriteFileAtomically(GetMetadataFilePath(dropboxPath),
                        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void LocalCache::RemoveFileMetadata(std::string_view dropboxPath) const {
    const fs::path metadata = GetMetadataFilePath(dropboxPath);
    if (::unlink(metadata.c_str()) != 0) {
        // Nothing to remove counts as success. Other failures throw, which keeps DownloadToCache
        // from replacing the copy while its old record still stands.
        if (errno == ENOENT) return;
        ThrowErrno("cannot remove", metadata);
    }
    SyncFolderOf(metadata);
}

void LocalCache::DeleteFileFromCache(std::string_view dropboxPath) const {
    _log.Log("DeleteFileFromCache: " + std::string(dropboxPath));
    const fs::path copy = GetPathInCache(dropboxPath);
    std::error_code error;
    // Only a regular file is removed; the root, which maps to the cache folder, is ruled out.
    if (copy != CacheFolderPathForToken() && fs::is_regular_file(copy, error)) {
        fs::remove(copy, error);
    }
}

fs::path LocalCache::NewTemporaryFileBeside(const fs::path& target) {
    fs::create_directories(target.parent_path());
    // For a.txt this makes .a.txt.tmp-XXXXXX, where mkstemp replaces the X's in the string itself
    // and creates the file. The name does not end in .dbxsync, so the scan in
    // FolderGetRemoteChanges does not take it for a record.
    std::string name = (target.parent_path() / ("." + target.filename().string())).string() +
                       ".tmp-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) ThrowErrno("cannot create a temporary file beside", target);
    ::close(fd);
    return name;
}

void LocalCache::MoveIntoPlace(const fs::path& temporary, const fs::path& target) {
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        // Kept aside because the cleanup can change errno, from which ThrowErrno builds the
        // exception.
        const int failure = errno;
        std::error_code ignored;
        fs::remove(temporary, ignored);
        errno = failure;
        ThrowErrno("cannot move the new file into place at", target);
    }
    SyncFolderOf(target);
}

void LocalCache::WriteFileAtomically(const fs::path& target, std::span<const std::uint8_t> bytes) {
    const fs::path temporary = NewTemporaryFileBeside(target);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    bool written = fd >= 0;
    for (std::size_t done = 0; written && done < bytes.size();) {
        // A write may accept fewer bytes than asked: of 10 bytes with 4 taken, done becomes 4 and
        // the next round asks for the other 6. An interrupted call is repeated; a result of zero
        // counts as failure, or the loop might not end.
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        written = wrote > 0;
        if (written) done += static_cast<std::size_t>(wrote);
    }
    // The data must be on disk before the rename, or a crash could leave the final name with
    // incomplete contents.
    written = written && ::fsync(fd) == 0;
    // The close stands first in the expression so that it runs even after a failed write.
    if (fd >= 0) written = ::close(fd) == 0 && written;
    if (!written) {
        const int failure = errno;
        std::error_code ignored;
        fs::remove(temporary, ignored);
        errno = failure;
        ThrowErrno("cannot write", target);
    }
    MoveIntoPlace(temporary, target);
}

}  // namespace DBXSync::Cache
