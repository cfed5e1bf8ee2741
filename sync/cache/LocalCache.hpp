#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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
// Each copy and each metadata file is written to a temporary file in its folder, flushed and
// renamed into place (the copy before its metadata), so a crash or two writers of one path
// never leave a mixed or half-written file.
class LocalCache {
  public:
    static constexpr std::string_view METADATA_EXTENSION = ".dbxsync";

    LocalCache(std::filesystem::path persistentDataPath, std::string accessToken,
               DropboxSyncLog log);

    // The persistent data folder joined with the token's first five characters. Throws
    // Utils::BadAccessTokenError for a token that cannot be valid.
    std::filesystem::path CacheFolderPathForToken() const;
    std::filesystem::path GetPathInCache(std::string_view dropboxPath) const;
    std::filesystem::path GetMetadataFilePath(std::string_view dropboxPath) const;

    // The metadata file parses, the copy exists and has the metadata's length.
    bool IsFileCached(std::string_view dropboxPath) const;
    std::optional<Model::DBXFile> GetLocalMetadataForFile(std::string_view dropboxFilePath) const;
    // None when the file does not exist or does not parse.
    static std::optional<Model::DBXFile> ParseLocalMetadata(
        const std::filesystem::path& localMetadataPath);
    // Writes the metadata file of fileMetadata.path. Throws std::system_error on failure.
    void SaveFileMetadata(const Model::DBXFile& fileMetadata) const;
    // Writes `fileMetadata` as the metadata file of `dropboxPath`.
    void SaveFileMetadataFor(std::string_view dropboxPath,
                             const Model::DBXFile& fileMetadata) const;
    // Removes the metadata file of `dropboxPath`, durably. Throws std::system_error on failure.
    void RemoveFileMetadata(std::string_view dropboxPath) const;
    // Removes the copy, if there is one; its metadata file stays.
    void DeleteFileFromCache(std::string_view dropboxPath) const;

    // A new, empty file beside `target` (its folders made first) to write a replacement into.
    static std::filesystem::path NewTemporaryFileBeside(const std::filesystem::path& target);
    // Replaces `target` with `temporary`, durably. Throws std::system_error on failure.
    static void MoveIntoPlace(const std::filesystem::path& temporary,
                              const std::filesystem::path& target);
    static void WriteFileAtomically(const std::filesystem::path& target,
                                    std::span<const std::uint8_t> bytes);

  private:
    const std::filesystem::path _PersistentDataPath;
    const std::string _accessToken;
    const DropboxSyncLog _log;
};

}  // namespace DBXSync::Cache
