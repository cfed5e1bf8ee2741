#include "sync/requests/DownloadedFile.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <span>

namespace DBXSync {

DownloadedFile::DownloadedFile(std::filesystem::path path) : _path(std::move(path)) {
    _fd = ::open(_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (_fd < 0) Fail("cannot create");
}

DownloadedFile::~DownloadedFile() {
    if (!_kept) Discard();
}

bool DownloadedFile::Fail(const std::string& what) {
    if (_failure.empty()) _failure = what + " " + _path.string() + ": " + std::strerror(errno);
    return false;
}

bool DownloadedFile::Write(const std::uint8_t* data, std::size_t size) {
    if (_fd < 0) return false;
    _length += static_cast<std::int64_t>(size);
    if (_pending.capacity() == 0) _pending.reserve(PENDING_BYTES);
    _pending.insert(_pending.end(), data, data + size);
    if (_pending.size() < PENDING_BYTES) return true;
    if (!WritePending()) return false;
    _hasher.Add(std::move(_pending));
    _pending = {};
    return true;
}

bool DownloadedFile::WritePending() {
    for (std::size_t done = 0; done < _pending.size();) {
        const ssize_t wrote = ::write(_fd, _pending.data() + done, _pending.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return Fail("cannot write");
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

bool DownloadedFile::Finish() {
    if (_fd < 0) return false;
    // The last piece stays for ContentHash, which hashes it on the caller's thread: a small
    // file then needs no hashing thread at all.
    if (!WritePending()) return false;
    const bool synced = ::fsync(_fd) == 0;
    const bool closed = ::close(_fd) == 0;
    _fd = -1;
    if (!synced || !closed) return Fail("cannot flush");
    _kept = true;
    return true;
}

void DownloadedFile::Discard() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
    _kept = false;
    std::error_code ignored;
    std::filesystem::remove(_path, ignored);
}

std::string DownloadedFile::ContentHash() {
    return _hasher.Finish(_pending);
}

}  // namespace DBXSync
