/*
 * Passes the batches of a body through a single waiting slot to a worker thread, which hashes and
 * writes them in order. Submit fills the slot and Run empties it, with `changed_` signalling both
 * ways. The caller ends with Finish, which joins the worker before writing the rest itself, so
 * `offset_` and the hashers are never used by two threads at once.
 */
#include "tools/store-server/BodyWriter.hpp"

#include <unistd.h>

namespace store {

BodyWriter::BodyWriter(int fd, std::uint64_t offset, std::vector<ContentHasher*> hashers)
    : fd_(fd), offset_(offset), hashers_(std::move(hashers)) {}

BodyWriter::~BodyWriter() {
    Stop();
}

void BodyWriter::Submit(std::vector<char>& batch) {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    changed_.wait(lock, [this] { return !hasWaiting_; });
    // The swap returns the storage of an earlier batch, old bytes included, hence the clear.
    waiting_.swap(batch);
    batch.clear();
    hasWaiting_ = true;
    changed_.notify_all();
}

bool BodyWriter::Finish(const std::vector<char>& last) {
    Stop();
    return !failed_ && Write(last);
}

void BodyWriter::Stop() {
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void BodyWriter::Run() {
    std::vector<char> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return hasWaiting_ || finished_; });
            // A waiting batch is taken even after `finished_` is set, so stopping loses none.
            if (!hasWaiting_) return;
            batch.swap(waiting_);
            hasWaiting_ = false;
        }
        changed_.notify_all();
        if (!Write(batch)) {
            std::lock_guard lock(mutex_);
            failed_ = true;
        }
    }
}

bool BodyWriter::Write(const std::vector<char>& batch) {
    for (ContentHasher* hasher : hashers_) {
        if (hasher != nullptr) hasher->Update(batch.data(), batch.size());
    }
    // pwrite may write less than asked, so the loop resumes after the bytes done.
    for (std::size_t done = 0; done < batch.size();) {
        const ssize_t wrote = ::pwrite(fd_, batch.data() + done, batch.size() - done,
                                       static_cast<off_t>(offset_ + done));
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    offset_ += batch.size();
    return true;
}

}  // namespace store
