#include "app/ringfall-sync/FileOutput.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>
#include <system_error>
#include <vector>

#include "sync/cache/CacheNames.hpp"
#include "sync/cache/LocalCache.hpp"

namespace ringfall_sync {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t PIECE_BYTES = 1u << 20;

[[noreturn]] void ThrowErrno(const std::string& what, const fs::path& path) {
    throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

// Closes the descriptor it holds when it goes.
class Descriptor {
  public:
    explicit Descriptor(int fd) : _fd(fd) {}
    ~Descriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return _fd; }
    // Closes now, reporting whether the close succeeded.
    bool Close() {
        const int fd = _fd;
        _fd = -1;
        return ::close(fd) == 0;
    }

  private:
    int _fd;
};

// The kernel's copy of the whole of `from` into `to`, or plain reads and writes where it
// cannot copy between these files.
bool CopyContent(int from, int to, off_t size) {
    if (::ioctl(to, FICLONE, from) == 0) return true;
    off_t done = 0;
    while (done < size) {
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr,
                                                 static_cast<std::size_t>(size - done), 0);
        if (copied < 0 && errno == EINTR) continue;
        if (copied <= 0) break;
        done += copied;
    }
    if (done >= size) return true;
    if (done > 0) return false;
    std::vector<char> piece(PIECE_BYTES);
    while (true) {
        const ssize_t got = ::read(from, piece.data(), piece.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        for (ssize_t written = 0; written < got;) {
            const ssize_t wrote = ::write(to, piece.data() + written,
                                          static_cast<std::size_t>(got - written));
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) return false;
            written += wrote;
        }
    }
}

}  // namespace

void CopyToStream(const fs::path& source, std::ostream& out) {
    const Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0) ThrowErrno("cannot read", source);
    std::vector<char> piece(PIECE_BYTES);
    while (true) {
        const ssize_t got = ::read(in.Get(), piece.data(), piece.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ThrowErrno("cannot read", source);
        if (got == 0) return;
        out.write(piece.data(), got);
    }
}

void CopyFileAtomically(const fs::path& source, const fs::path& target) {
    const Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0) ThrowErrno("cannot read", source);
    struct stat status {};
    if (::fstat(in.Get(), &status) != 0) ThrowErrno("cannot read", source);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const fs::path temporary = DBXSync::Cache::CacheNames::TemporaryNameIn(folder);
    Descriptor out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (out.Get() < 0) ThrowErrno("cannot create a file in", folder);
    // Not flushed, as curl -o does not flush: a copy for the user, whose loss in a crash loses
    // nothing the cache does not hold.
    const bool copied = CopyContent(in.Get(), out.Get(), status.st_size);
    const int failure = errno;
    if (!out.Close() || !copied) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        errno = copied ? errno : failure;
        ThrowErrno("cannot write", target);
    }
    DBXSync::Cache::LocalCache::MoveIntoPlace(temporary, target);
}

}  // namespace ringfall_sync
