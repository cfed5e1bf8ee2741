/*
 * Writes a download to disk while hashing and counting it, and keeps the file only after a flush
 * and a close that both succeed. A failed open does not throw: it records its text, and Write and
 * Finish then return false.
 */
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
    _hasher.HashCore(std::span(data, size));
    _length += static_cast<std::int64_t>(size);
    for (std::size_t done = 0; done < size;) {
        // One call may take fewer bytes than asked: if it takes 60 of 100, the next round writes
        // the 40 that start at data + 60.
        const ssize_t wrote = ::write(_fd, data + done, size - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return Fail("cannot write");
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

bool DownloadedFile::Finish() {
    if (_fd < 0) return false;
    const bool synced = ::fsync(_fd) == 0;
    const bool closed = ::close(_fd) == 0;
    // Cleared before the check so that Discard cannot close the same number again.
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
    return DropboxContentHasher::ToHex(_hasher.HashFinal());
}

}  // namespace DBXSync
