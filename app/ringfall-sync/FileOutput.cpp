#include "app/ringfall-sync/FileOutput.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <future>
#include <thread>
#include <ostream>
#include <system_error>
#include <vector>

#include "sync/cache/CacheNames.hpp"
#include "sync/cache/LocalCache.hpp"

namespace ringfall_sync {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t PIECE_BYTES = 1u << 20;
constexpr off_t PARALLEL_COPY_BYTES = 32 << 20;
constexpr off_t MAX_COPY_THREADS = 4;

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

// The kernel's copy of `length` bytes at `offset`, the same place in both files.
bool CopyRange(int from, int to, off_t offset, off_t length) {
    off_t in = offset;
    off_t out = offset;
    while (in < offset + length) {
        const ssize_t copied = ::copy_file_range(from, &in, to, &out,
                                                 static_cast<std::size_t>(offset + length - in), 0);
        if (copied < 0 && errno == EINTR) continue;
        if (copied <= 0) return false;
    }
    return true;
}

// A large copy in a few ranges at once: one thread alone does not reach the memory's speed.
bool CopyInRanges(int from, int to, off_t size) {
    const off_t ranges = size < PARALLEL_COPY_BYTES
                             ? 1
                             : std::min<off_t>(MAX_COPY_THREADS, std::thread::hardware_concurrency());
    const off_t step = (size + ranges - 1) / std::max<off_t>(ranges, 1);
    std::vector<std::future<bool>> copies;
    for (off_t offset = step; offset < size; offset += step) {
        copies.push_back(std::async(std::launch::async, CopyRange, from, to, offset,
                                    std::min(step, size - offset)));
    }
    bool copied = CopyRange(from, to, 0, std::min(step, size));
    for (auto& copy : copies) copied = copy.get() && copied;
    return copied;
}

bool ReadAndWrite(int from, int to) {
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

// The whole of `from` into the empty file `to`: shared blocks where the file system can, else
// the kernel's copy, else plain reads and writes.
bool CopyContent(int from, int to, off_t size) {
    if (::ioctl(to, FICLONE, from) == 0) return true;
    if (size == 0 || CopyInRanges(from, to, size)) return true;
    return ::ftruncate(to, 0) == 0 && ::lseek(from, 0, SEEK_SET) == 0 && ReadAndWrite(from, to);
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
