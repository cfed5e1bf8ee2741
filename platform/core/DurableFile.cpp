/*
 * Carries out the write, rename and folder flush with plain POSIX calls, returning errno values
 * instead of throwing.
 */
#include "platform/core/DurableFile.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {

int WriteFlushClose(int fd, std::string_view bytes, bool flush) {
    int failure = 0;
    // A write may take only part of the bytes: if 6 of 10 go out, the next round offers the
    // remaining 4.
    for (std::size_t written = 0; failure == 0 && written < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure = n < 0 ? errno : EIO;
        } else {
            written += static_cast<std::size_t>(n);
        }
    }
    if (failure == 0 && flush && ::fsync(fd) != 0) failure = errno;
    // The descriptor is closed even after a failure, but the earlier errno is the one kept.
    if (::close(fd) != 0 && failure == 0) failure = errno;
    return failure;
}

void SyncFolderOf(const std::filesystem::path& file) {
    // A bare file name has no parent path, so the current folder is flushed.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

int RenameDurably(const std::filesystem::path& temporary, const std::filesystem::path& target,
                  FolderFlush flush) {
    if (flush == FolderFlush::WhenReplacing) {
        if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(),
                        RENAME_NOREPLACE) == 0) {
            return 0;
        }
        // A file system without the flag (EINVAL) renames as any other.
        if (errno != EEXIST && errno != EINVAL) return errno;
        // Either the target exists or the file system could not tell, so the folder is flushed.
        flush = FolderFlush::Always;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) return errno;
    if (flush == FolderFlush::Always) SyncFolderOf(target);
    return 0;
}

}  // namespace platform
