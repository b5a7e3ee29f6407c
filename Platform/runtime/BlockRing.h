#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

// A serial queue's waiting blocks, first in, first out, in a ring whose storage is kept: once a
// queue has held n blocks at once, queueing up to n again allocates nothing (a small block is
// held inside its std::function). Not synchronised: its queue's lock guards it.
class BlockRing {
public:
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }

    void push_back(std::function<void()> block) {
        if (count_ == slots_.size()) grow();
        slots_[(head_ + count_) % slots_.size()] = std::move(block);
        ++count_;
    }
    // The first block, taken out of the ring. The ring must not be empty.
    std::function<void()> take_front() {
        std::function<void()> block = std::move(slots_[head_]);
        slots_[head_] = nullptr;
        head_ = (head_ + 1) % slots_.size();
        --count_;
        return block;
    }
    void swap(BlockRing& other) noexcept {
        slots_.swap(other.slots_);
        std::swap(head_, other.head_);
        std::swap(count_, other.count_);
    }

private:
    void grow() {
        std::vector<std::function<void()>> larger(slots_.empty() ? 16 : slots_.size() * 2);
        for (std::size_t i = 0; i < count_; ++i)
            larger[i] = std::move(slots_[(head_ + i) % slots_.size()]);
        slots_.swap(larger);
        head_ = 0;
    }

    std::vector<std::function<void()>> slots_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

}  // namespace platform
