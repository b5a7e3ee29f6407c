#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace platform {

// A block that can be cancelled before it runs. Copies share one state: cancelling any copy
// cancels them all. A cancelled item never runs; cancelling one that is running does not stop it.
class WorkItem {
public:
    explicit WorkItem(std::function<void()> block)
        : state_(std::make_shared<State>(std::move(block))) {}

    // Runs the block unless the item was cancelled.
    void perform() const {
        if (!state_->cancelled.load()) state_->block();
    }
    // Any thread.
    void cancel() const { state_->cancelled.store(true); }
    bool isCancelled() const { return state_->cancelled.load(); }

private:
    struct State {
        explicit State(std::function<void()> b) : block(std::move(b)) {}
        std::function<void()> block;
        std::atomic<bool> cancelled{false};
    };
    std::shared_ptr<State> state_;
};

}  // namespace platform
