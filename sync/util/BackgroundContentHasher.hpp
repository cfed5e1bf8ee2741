#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "sync/util/DropboxContentHasher.hpp"

namespace DBXSync::Utils {

// The content hash of bytes handed over piece by piece, computed on a thread of its own: the
// hash of a download keeps pace with the transfer instead of following it or slowing the
// thread that receives. At most a few pieces wait; a caller that gets ahead waits for them.
class BackgroundContentHasher {
  public:
    BackgroundContentHasher() = default;
    ~BackgroundContentHasher();
    BackgroundContentHasher(const BackgroundContentHasher&) = delete;
    BackgroundContentHasher& operator=(const BackgroundContentHasher&) = delete;

    void Add(std::vector<std::uint8_t> piece);
    // Waits for every piece, hashes `last` after them on the caller's thread and returns the
    // hash as 64 hexadecimal digits; call once.
    std::string Finish(std::span<const std::uint8_t> last);

  private:
    static constexpr std::size_t MAX_WAITING = 4;

    void Work();

    std::mutex _lock;
    std::condition_variable _changed;
    std::deque<std::vector<std::uint8_t>> _waiting;
    bool _finishing = false;
    DropboxContentHasher _hasher;
    std::thread _thread;
};

}  // namespace DBXSync::Utils
