/*
 * Gives a raw descriptor a single owner that can be moved but not copied.
 */
#pragma once

#include <unistd.h>

#include <utility>

namespace platform {

// An open file descriptor, closed when this goes.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    // The source is left with -1, which its destructor skips, so the descriptor is closed once.
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        // The descriptor held before passes to other and is closed when that goes.
        std::swap(fd_, other.fd_);
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace platform
