#include "sync/util/ParallelContentHash.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "sync/util/DropboxContentHasher.hpp"

namespace {

constexpr std::size_t BLOCK_SIZE = DropboxContentHasher::BLOCK_SIZE;
constexpr unsigned MAX_THREADS = 8;

// Fills `block` from `fd` as far as the file goes; a short result means the end was reached.
std::size_t ReadBlock(int fd, std::vector<std::uint8_t>& block) {
    std::size_t filled = 0;
    while (filled < block.size()) {
        const ssize_t got = ::read(fd, block.data() + filled, block.size() - filled);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(std::strerror(errno));
        }
        filled += static_cast<std::size_t>(got);
    }
    return filled;
}

struct Job {
    std::uint64_t index;
    std::vector<std::uint8_t>* block;
    std::size_t size;
};

// The hashing threads and what passes between them and the reading thread, under one lock.
class BlockPool {
  public:
    explicit BlockPool(unsigned threads) : _buffers(threads + 2) {
        for (auto& buffer : _buffers) _free.push_back(&buffer);
        for (unsigned i = 0; i < threads; ++i) _workers.emplace_back([this] { Work(); });
    }

    ~BlockPool() {
        {
            const std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _changed.notify_all();
        for (std::thread& worker : _workers) worker.join();
    }

    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // A buffer to read the next block into; meanwhile the digests that are ready go, in
    // order, into `overall`.
    std::vector<std::uint8_t>* TakeFreeBuffer(platform::Sha256& overall) {
        std::unique_lock lock(_mutex);
        while (true) {
            FeedReadyDigests(overall);
            if (!_free.empty()) break;
            _changed.wait(lock);
        }
        std::vector<std::uint8_t>* buffer = _free.back();
        _free.pop_back();
        return buffer;
    }

    void GiveBack(std::vector<std::uint8_t>* buffer) {
        const std::lock_guard lock(_mutex);
        _free.push_back(buffer);
    }

    void Submit(std::vector<std::uint8_t>* block, std::size_t size) {
        {
            const std::lock_guard lock(_mutex);
            _jobs.push_back({_submitted++, block, size});
        }
        _changed.notify_all();
    }

    // Waits for every submitted block and feeds the rest of the digests into `overall`.
    void Finish(platform::Sha256& overall) {
        std::unique_lock lock(_mutex);
        while (true) {
            FeedReadyDigests(overall);
            if (_fed == _submitted) return;
            _changed.wait(lock);
        }
    }

  private:
    void FeedReadyDigests(platform::Sha256& overall) {
        for (auto next = _ready.find(_fed); next != _ready.end(); next = _ready.find(_fed)) {
            overall.Update(next->second);
            _ready.erase(next);
            ++_fed;
        }
    }

    void Work() {
        std::unique_lock lock(_mutex);
        while (true) {
            _changed.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_jobs.empty()) return;
            const Job job = _jobs.front();
            _jobs.pop_front();
            lock.unlock();
            const platform::Sha256::Digest digest =
                platform::Sha256::Of(std::span(job.block->data(), job.size));
            lock.lock();
            _ready.emplace(job.index, digest);
            _free.push_back(job.block);
            _changed.notify_all();
        }
    }

    std::vector<std::vector<std::uint8_t>> _buffers;
    std::vector<std::thread> _workers;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<std::vector<std::uint8_t>*> _free;
    std::deque<Job> _jobs;
    std::map<std::uint64_t, platform::Sha256::Digest> _ready;  // digests not yet fed, by block
    std::uint64_t _submitted = 0;
    std::uint64_t _fed = 0;
    bool _stopping = false;
};

}  // namespace

platform::Sha256::Digest ParallelContentHash(int fd, unsigned threads) {
    platform::Sha256 overall;
    BlockPool pool(std::max(threads, 1u));
    while (true) {
        std::vector<std::uint8_t>* block = pool.TakeFreeBuffer(overall);
        block->resize(BLOCK_SIZE);
        const std::size_t size = ReadBlock(fd, *block);
        if (size == 0) {
            pool.GiveBack(block);
            break;
        }
        pool.Submit(block, size);
        if (size < BLOCK_SIZE) break;
    }
    pool.Finish(overall);
    return overall.Final();
}

unsigned ContentHashThreads() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, MAX_THREADS);
}
