/*
 * Builds a timer from a chain of delayed submissions to a serial queue, each fire scheduling the
 * next. The queued closure shares the state with the handle, so dropping the handle does not stop
 * the chain; only the cancelled flag does.
 */
#include "Platform/runtime/QueueTimer.h"

#include "Platform/runtime/Clock.h"
#include "Platform/runtime/SerialQueue.h"

namespace platform {

QueueTimer QueueTimer::start(SerialQueue& queue, double delay, double interval,
                             std::function<void()> block) {
    QueueTimer timer;
    timer.state_ = std::make_shared<State>();
    timer.state_->queue = &queue;
    timer.state_->interval = interval > 0 ? interval : 0;
    timer.state_->block = std::move(block);
    schedule(timer.state_, Clock::shared().uptime() + (delay > 0 ? delay : 0));
    return timer;
}

void QueueTimer::schedule(const std::shared_ptr<State>& state, double deadline) {
    const double wait = deadline - Clock::shared().uptime();
    state->queue->asyncAfter(wait > 0 ? wait : 0, [state, deadline] {
        if (state->cancelled.load()) return;
        state->block();
        if (state->interval <= 0) {
            // A finished one-shot reports itself as no longer valid.
            state->cancelled = true;
            return;
        }
        // The block may have cancelled its own timer.
        if (state->cancelled.load()) return;
        // The next fire on the same beat; beats already missed are merged into one.
        double next = deadline + state->interval;
        // With a deadline of 10, an interval of 1 and now at 12.5, next steps from 11 to 13.
        const double now = Clock::shared().uptime();
        while (next <= now) next += state->interval;
        schedule(state, next);
    });
}

void QueueTimer::cancel() {
    if (!state_) return;
    state_->cancelled = true;
    state_.reset();
}

}  // namespace platform
