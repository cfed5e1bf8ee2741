#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "tools/store-server/ContentHash.hpp"

namespace store {

// Hashes and writes the batches of a body in order on a thread of its own, while the thread
// that receives the body goes on reading the next one: receiving, hashing and writing a large
// upload then take about as long as the slowest of them instead of all three in a row. The
// thread starts with the first full batch: a small body is written by the caller.
class BodyWriter {
  public:
    // Writes to `fd` from `offset`, feeding each of `hashers` (null ones are skipped).
    BodyWriter(int fd, std::uint64_t offset, std::vector<ContentHasher*> hashers);
    ~BodyWriter();
    BodyWriter(const BodyWriter&) = delete;
    BodyWriter& operator=(const BodyWriter&) = delete;

    // Takes the batch, leaving `batch` empty; waits while the batch before is still waiting.
    void Submit(std::vector<char>& batch);
    // Writes `last`, what is left of the body, after the batches before; waits until every
    // batch is written. False when a write failed.
    bool Finish(const std::vector<char>& last);

  private:
    // Ends the thread once the batches handed over are written.
    void Stop();
    void Run();
    bool Write(const std::vector<char>& batch);

    const int fd_;
    std::uint64_t offset_;
    const std::vector<ContentHasher*> hashers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<char> waiting_;
    bool hasWaiting_ = false;
    bool finished_ = false;
    bool failed_ = false;
    std::thread thread_;
};

}  // namespace store
