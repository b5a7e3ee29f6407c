#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "Platform/runtime/RunLoop.h"

namespace platform {

// A timer on a run loop. The loop keeps the timer's block alive; a `Timer` value is a handle to it,
// and copies refer to the same timer. A one-shot timer becomes invalid once it has fired.
class Timer {
public:
    Timer() = default;

    // Schedules on the calling thread's run loop; the first fire is `interval` seconds from now.
    static Timer scheduled(double interval, bool repeats, std::function<void(Timer&)> block);
    static Timer scheduled(RunLoop& loop, double interval, bool repeats,
                           std::function<void(Timer&)> block);

    void invalidate();
    bool isValid() const;
    double interval() const { return state_ ? state_->interval : 0; }
    // How late the system may fire the timer to coalesce wake-ups (0: on time). The simulated
    // run loop keeps the value and fires on time.
    void setTolerance(double seconds) {
        if (state_) state_->tolerance = seconds;
    }
    double tolerance() const { return state_ ? state_->tolerance : 0; }

private:
    struct State {
        RunLoop* loop = nullptr;
        std::atomic<RunLoop::Id> id{0};
        double interval = 0;
        double tolerance = 0;
    };
    std::shared_ptr<State> state_;
};

}  // namespace platform
