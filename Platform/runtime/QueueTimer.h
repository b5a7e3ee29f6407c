#pragma once

// A timer whose block runs on a serial queue: first after a delay, then every interval (a
// one-shot timer has none). Fires that fall behind are merged, never queued up. Cancelling is
// safe from any thread; a fire already handed to the queue then does nothing.

#include <atomic>
#include <functional>
#include <memory>

namespace platform {

class SerialQueue;

class QueueTimer {
public:
    QueueTimer() = default;

    // `interval` 0: fires once. The queue must outlive the timer's fires.
    static QueueTimer start(SerialQueue& queue, double delay, double interval,
                            std::function<void()> block);
    // How late the system may fire (kept; the queue fires on time).
    void setLeeway(double seconds) {
        if (state_) state_->leeway = seconds;
    }
    double leeway() const { return state_ ? state_->leeway.load() : 0; }
    double interval() const { return state_ ? state_->interval : 0; }

    void cancel();
    bool isValid() const { return state_ && !state_->cancelled.load(); }

private:
    struct State {
        SerialQueue* queue = nullptr;
        double interval = 0;
        std::atomic<double> leeway{0};
        std::atomic<bool> cancelled{false};
        std::function<void()> block;
    };
    static void schedule(const std::shared_ptr<State>& state, double deadline);
    std::shared_ptr<State> state_;
};

}  // namespace platform
