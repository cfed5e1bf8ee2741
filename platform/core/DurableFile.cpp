#include "platform/core/DurableFile.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

int WriteFlushClose(int fd, std::string_view bytes, bool flush) {
    int failure = 0;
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
    if (::close(fd) != 0 && failure == 0) failure = errno;
    return failure;
}

void SyncFolderOf(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

int RenameDurably(const std::filesystem::path& temporary, const std::filesystem::path& target,
                  bool flushFolder) {
    if (::rename(temporary.c_str(), target.c_str()) != 0) return errno;
    if (flushFolder) SyncFolderOf(target);
    return 0;
}

}  // namespace platform
