#pragma once
// A bounded queue between threads: push waits while the queue is full, pop while it is empty,
// both with a time-out. close() wakes every waiter: after it, push fails and pop hands out what
// is left, then reports the end.
#include "Threads.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace kvp {

namespace detail {
// Throws kvp::Exception unless capacity is at least 1.
void checkQueueCapacity(std::size_t capacity);
}  // namespace detail

template <class T>
class BlockingQueue {
public:
    explicit BlockingQueue(std::size_t capacity) : capacity_(capacity) { detail::checkQueueCapacity(capacity); }
    BlockingQueue(const BlockingQueue&) = delete;
    BlockingQueue& operator=(const BlockingQueue&) = delete;

    // False when the queue stayed full for timeoutMs or is closed; the item is then dropped.
    bool push(T item, uint32_t timeoutMs) {
        std::unique_lock lock(mutex_);
        if (!waitWithTimeout(notFull_, lock, timeoutMs, [&] { return closed_ || items_.size() < capacity_; }))
            return false;
        if (closed_) return false;
        items_.push_back(std::move(item));
        notEmpty_.notify_one();
        return true;
    }

    // Empty when nothing arrived within timeoutMs, or the queue is closed and drained.
    std::optional<T> pop(uint32_t timeoutMs) {
        std::unique_lock lock(mutex_);
        if (!waitWithTimeout(notEmpty_, lock, timeoutMs, [&] { return closed_ || !items_.empty(); }))
            return std::nullopt;
        if (items_.empty()) return std::nullopt;
        std::optional<T> item(std::move(items_.front()));
        items_.pop_front();
        notFull_.notify_one();
        return item;
    }

    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        notFull_.notify_all();
        notEmpty_.notify_all();
    }

    bool isClosed() const {
        std::lock_guard lock(mutex_);
        return closed_;
    }

    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }

    std::size_t capacity() const { return capacity_; }

private:
    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable notFull_;
    std::condition_variable notEmpty_;
    std::deque<T> items_;
    bool closed_ = false;
};

}  // namespace kvp
