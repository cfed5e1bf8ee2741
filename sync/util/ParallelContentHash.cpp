#include "sync/util/ParallelContentHash.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "sync/util/DropboxContentHasher.hpp"

namespace {

constexpr std::uint64_t BLOCK_SIZE = DropboxContentHasher::BLOCK_SIZE;
constexpr unsigned MAX_THREADS = 8;
// Small enough to stay in a core's own cache between the read and the hash.
constexpr std::size_t READ_SIZE = 64 * 1024;
constexpr std::uint64_t WAITING_DIGESTS_PER_THREAD = 2;

[[noreturn]] void FailWithReason(int error) {
    throw std::runtime_error(std::strerror(error));
}

struct BlockDigest {
    platform::Sha256::Digest digest{};
    std::uint64_t length = 0;  // bytes the block turned out to have
    bool ready = false;
};

// The hashing threads and the blocks' digests on their way into the overall hash, under one
// lock. A digest waits in the slot of its block number modulo the window, so a thread takes a
// block only while that slot is free.
class BlockHashing {
  public:
    BlockHashing(int fd, std::uint64_t size, unsigned threads)
        : _fd(fd),
          _size(size),
          _blocks((size + BLOCK_SIZE - 1) / BLOCK_SIZE),
          _window(WAITING_DIGESTS_PER_THREAD * threads) {
        _slots.resize(_window);
        _workers.reserve(threads);
        try {
            for (unsigned i = 0; i < threads; ++i) _workers.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // The system would start no more threads: those that run do the work, and with
            // none there is nobody to do it.
            if (_workers.empty()) throw;
        }
    }

    ~BlockHashing() {
        {
            const std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _changed.notify_all();
        for (std::thread& worker : _workers) worker.join();
    }

    BlockHashing(const BlockHashing&) = delete;
    BlockHashing& operator=(const BlockHashing&) = delete;

    // Feeds the digests into `overall` in block order, up to the end of the file.
    void Combine(platform::Sha256& overall) {
        std::unique_lock lock(_mutex);
        for (std::uint64_t block = 0; block < _blocks; ++block) {
            BlockDigest& slot = _slots[block % _window];
            _changed.wait(lock, [&] { return slot.ready || _error != 0; });
            if (_error != 0) FailWithReason(_error);
            if (slot.length > 0) overall.Update(slot.digest);
            const bool shorter = slot.length < ExpectedLength(block);
            slot.ready = false;
            _combined = block + 1;
            _changed.notify_all();
            if (shorter) return;
        }
    }

  private:
    std::uint64_t ExpectedLength(std::uint64_t block) const {
        return std::min(BLOCK_SIZE, _size - block * BLOCK_SIZE);
    }

    void Work() {
        std::vector<std::uint8_t> buffer(READ_SIZE);
        platform::Sha256 hasher;
        std::unique_lock lock(_mutex);
        while (true) {
            _changed.wait(lock, [this] {
                return _stopping || _next == _blocks || _next < _combined + _window;
            });
            if (_stopping || _next == _blocks) return;
            const std::uint64_t block = _next++;
            lock.unlock();
            int error = 0;
            const std::uint64_t length = HashBlock(block, buffer, hasher, error);
            const platform::Sha256::Digest digest = hasher.Final();
            lock.lock();
            if (error != 0) {
                _error = error;
            } else {
                _slots[block % _window] = {digest, length, true};
            }
            _changed.notify_all();
        }
    }

    // Reads and hashes one block; returns its length, short when the file ended early.
    std::uint64_t HashBlock(std::uint64_t block, std::vector<std::uint8_t>& buffer,
                            platform::Sha256& hasher, int& error) const {
        const std::uint64_t start = block * BLOCK_SIZE;
        const std::uint64_t end = start + ExpectedLength(block);
        std::uint64_t at = start;
        while (at < end) {
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), end - at));
            const ssize_t got = ::pread(_fd, buffer.data(), want, static_cast<off_t>(at));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                error = errno;
                break;
            }
            if (got == 0) break;
            hasher.Update(std::span(buffer.data(), static_cast<std::size_t>(got)));
            at += static_cast<std::uint64_t>(got);
        }
        return at - start;
    }

    const int _fd;
    const std::uint64_t _size;
    const std::uint64_t _blocks;
    const std::uint64_t _window;
    std::vector<std::thread> _workers;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<BlockDigest> _slots;
    std::uint64_t _next = 0;      // the next block a thread takes
    std::uint64_t _combined = 0;  // blocks already in the overall hash
    int _error = 0;
    bool _stopping = false;
};

}  // namespace

platform::Sha256::Digest ParallelContentHash(int fd, unsigned threads) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) FailWithReason(errno);
    platform::Sha256 overall;
    {
        BlockHashing hashing(fd, static_cast<std::uint64_t>(info.st_size), std::max(threads, 1u));
        hashing.Combine(overall);
    }
    return overall.Final();
}

unsigned ContentHashThreads() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, MAX_THREADS);
}
