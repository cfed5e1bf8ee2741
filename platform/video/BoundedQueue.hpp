#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace platform {

// A first-in first-out queue between one producing and one consuming thread. The producer
// waits while the queue is full; closing it wakes the producer for good.
template <class T>
class BoundedQueue {
  public:
    explicit BoundedQueue(std::size_t capacity) : capacity_(capacity) {}

    // Waits for room. False once the queue is closed; the item is dropped then.
    bool Push(T item) {
        std::unique_lock lock(mutex_);
        roomFreed_.wait(lock, [this] { return closed_ || items_.size() < capacity_; });
        if (closed_) return false;
        items_.push_back(std::move(item));
        return true;
    }

    // Never waits: when the queue is full, its oldest item goes. False once closed.
    bool PushReplacingOldest(T item) {
        std::lock_guard lock(mutex_);
        if (closed_) return false;
        if (items_.size() >= capacity_) items_.pop_front();
        items_.push_back(std::move(item));
        return true;
    }

    // The front item when `accept` takes it; never waits.
    template <class Accept>
    std::optional<T> PopIf(Accept accept) {
        std::optional<T> item;
        {
            std::lock_guard lock(mutex_);
            if (items_.empty() || !accept(items_.front())) return item;
            item.emplace(std::move(items_.front()));
            items_.pop_front();
        }
        roomFreed_.notify_one();
        return item;
    }

    std::optional<T> TryPop() {
        return PopIf([](const T&) { return true; });
    }

    void Close() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        roomFreed_.notify_all();
    }

    std::size_t Size() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }

  private:
    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable roomFreed_;
    std::deque<T> items_;
    bool closed_ = false;
};

}  // namespace platform
