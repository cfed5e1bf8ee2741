/*
 * Passes pieces from the caller to one worker thread through a short queue and hashes them in
 * arrival order. Add starts the worker with the first piece, Work feeds the hasher, and Finish
 * lets the queue drain before it takes the digest. One mutex guards the queue and the finishing
 * flag.
 */
#include "sync/util/BackgroundContentHasher.hpp"

namespace DBXSync::Utils {

BackgroundContentHasher::~BackgroundContentHasher() {
    {
        std::lock_guard lock(_lock);
        _finishing = true;
        _changed.notify_all();
    }
    if (_thread.joinable()) _thread.join();
}

void BackgroundContentHasher::Add(std::vector<std::uint8_t> piece) {
    std::unique_lock lock(_lock);
    if (!_thread.joinable()) _thread = std::thread([this] { Work(); });
    _changed.wait(lock, [this] { return _waiting.size() < MAX_WAITING; });
    _waiting.push_back(std::move(piece));
    _changed.notify_all();
}

void BackgroundContentHasher::Work() {
    std::unique_lock lock(_lock);
    while (true) {
        _changed.wait(lock, [this] { return _finishing || !_waiting.empty(); });
        // Finishing ends the thread only once the queue is empty.
        if (_waiting.empty()) return;
        std::vector<std::uint8_t> piece = std::move(_waiting.front());
        _waiting.pop_front();
        _changed.notify_all();
        lock.unlock();
        // Hashed without the lock so that Add can queue meanwhile; until the join only this thread
        // uses the hasher.
        _hasher.HashCore(piece);
        lock.lock();
    }
}

std::string BackgroundContentHasher::Finish(std::span<const std::uint8_t> last) {
    {
        std::lock_guard lock(_lock);
        _finishing = true;
        _changed.notify_all();
    }
    if (_thread.joinable()) _thread.join();
    _hasher.HashCore(last);
    return DropboxContentHasher::ToHex(_hasher.HashFinal());
}

}  // namespace DBXSync::Utils
