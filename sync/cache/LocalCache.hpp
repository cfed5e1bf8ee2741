#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <set>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/DurableFile.hpp"
#include "sync/cache/CacheNames.hpp"
#include "sync/cache/LocalRecord.hpp"
#include "sync/model/DBXFile.hpp"
#include "sync/requests/DropboxSyncLog.hpp"

namespace DBXSync::Cache {

// The client's cache on disk: a copy of each fetched remote file at its remote path below the
// cache folder, with a metadata file (".dbxsync") beside it.
//
// Both are keyed on the lower-cased remote path, so that a copy and its metadata file always
// lie side by side, whatever case a caller writes. No location lies outside the cache folder:
// empty, "." and ".." components are dropped and control characters are written as %XX, so a
// path from a caller, a listing or a metadata file on disk cannot climb out or be cut short.
//
// Each copy and each metadata file is written to a temporary file in its folder and renamed
// into place, the copy flushed to the disk before its metadata is written, so a crash or two
// writers of one path never leave a mixed or half-written file, nor a record over a copy it
// does not describe. A record itself is not flushed: losing one costs a download. Temporary files that a killed process left are
// removed by the next write into their folder.
//
// A file counts as cached only when its copy is exactly the content its record describes: no
// record is ever written that vouches for a copy it does not describe (see RecordRemoteState).
class LocalCache {
  public:
    static constexpr std::string_view METADATA_EXTENSION = CacheNames::RECORD_SUFFIX;

    LocalCache(std::filesystem::path persistentDataPath, std::string accessToken,
               DropboxSyncLog log);

    // The persistent data folder joined with the token's first five characters. Throws
    // Utils::BadAccessTokenError for a token that cannot be valid.
    std::filesystem::path CacheFolderPathForToken() const;
    std::filesystem::path GetPathInCache(std::string_view dropboxPath) const;
    std::filesystem::path GetMetadataFilePath(std::string_view dropboxPath) const;

    // The metadata file parses, describes a file the store holds and that no check has seen
    // change since, and the copy exists and has the metadata's length.
    bool IsFileCached(std::string_view dropboxPath) const;
    // The rule of IsFileCached for a record already read and the copy's place.
    static bool RecordVouchesFor(const std::optional<LocalRecord>& record,
                                 const std::filesystem::path& copy);
    std::optional<Model::DBXFile> GetLocalMetadataForFile(std::string_view dropboxFilePath) const;
    // None when the file does not exist or does not parse.
    static std::optional<Model::DBXFile> ParseLocalMetadata(
        const std::filesystem::path& localMetadataPath);
    static std::optional<LocalRecord> ParseLocalRecord(
        const std::filesystem::path& localMetadataPath);
    std::optional<LocalRecord> GetLocalRecord(std::string_view dropboxFilePath) const;
    // Records what a check learnt of `dropboxPath`: the store holds `remote`. `copyHash` is the
    // copy's content hash when the check computed it. A copy that its record describes keeps
    // that record and is marked outdated when the store's content differs; a copy that no
    // record describes is removed, since nothing can vouch for it.
    void RecordRemoteState(std::string_view dropboxPath, const Model::DBXFile& remote,
                           const std::optional<std::string>& copyHash) const;
    // Writes the metadata file of fileMetadata.path. Throws std::system_error on failure.
    void SaveFileMetadata(const Model::DBXFile& fileMetadata) const;
    // Writes `fileMetadata` as the metadata file of `dropboxPath`.
    void SaveFileMetadataFor(std::string_view dropboxPath,
                             const Model::DBXFile& fileMetadata) const;
    // Removes the metadata file of `dropboxPath`, durably. Throws std::system_error on failure.
    void RemoveFileMetadata(std::string_view dropboxPath) const;
    // Removes the copy, if there is one; its metadata file stays.
    void DeleteFileFromCache(std::string_view dropboxPath) const;

    // A fresh name beside `target` to write a replacement into, not yet created. Makes the
    // folders and, once per folder in this process, removes the leftovers of ended ones.
    std::filesystem::path TemporaryPathBeside(const std::filesystem::path& target) const;
    // Removes, in `folder` and every folder below it, the leftovers of ended processes.
    static void RemoveLeftoversBelow(const std::filesystem::path& folder);
    // Replaces `target` with `temporary`, its folder flushed as `flush` says (unflushed, a
    // crash may undo the replacement). Throws std::system_error on failure.
    static void MoveIntoPlace(const std::filesystem::path& temporary,
                              const std::filesystem::path& target,
                              platform::FolderFlush flush = platform::FolderFlush::Always);

  private:
    // Writes `bytes` into the new file `temporary`, then moves it into place at `target`;
    // flushed to the disk, file and folder, when `durable`.
    static void WriteFileThrough(const std::filesystem::path& temporary,
                                 const std::filesystem::path& target,
                                 std::span<const std::uint8_t> bytes, bool durable = true);
    void WriteRecord(std::string_view dropboxPath, const LocalRecord& record) const;

    const std::filesystem::path _PersistentDataPath;
    const std::string _accessToken;
    const DropboxSyncLog _log;
    mutable std::mutex _sweptLock;
    mutable std::set<std::filesystem::path> _sweptFolders;
};

}  // namespace DBXSync::Cache
