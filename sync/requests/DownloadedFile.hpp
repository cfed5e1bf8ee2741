#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sync/util/BackgroundContentHasher.hpp"


namespace DBXSync {

// A download's bytes on their way into a file: written, counted and hashed as they arrive, the
// hash on a thread of its own. The file is removed unless Finish succeeds, so a failed or
// rejected download leaves nothing behind.
class DownloadedFile {
  public:
    explicit DownloadedFile(std::filesystem::path path);
    ~DownloadedFile();
    DownloadedFile(const DownloadedFile&) = delete;
    DownloadedFile& operator=(const DownloadedFile&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    // False after a write failure; the failure's text is in Failure().
    bool Write(const std::uint8_t* data, std::size_t size);
    // Flushes the bytes to the disk and closes the file; false (with Failure()) when that fails.
    bool Finish();
    // Removes the file.
    void Discard();

    std::int64_t Length() const { return _length; }
    // The content hash of everything written; call once, after Finish.
    std::string ContentHash();
    const std::string& Failure() const { return _failure; }

  private:
    // Bytes gathered before a write: the HTTP layer hands them over a TLS record at a time.
    static constexpr std::size_t PENDING_BYTES = 1u << 20;

    bool Fail(const std::string& what);
    bool WritePending();

    std::filesystem::path _path;
    int _fd = -1;
    bool _kept = false;
    std::int64_t _length = 0;
    std::vector<std::uint8_t> _pending;
    Utils::BackgroundContentHasher _hasher;
    std::string _failure;
};

}  // namespace DBXSync
