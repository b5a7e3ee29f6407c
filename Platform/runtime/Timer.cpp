/*
 * Turns a block and an interval into an entry on a run loop. The returned handle and the one
 * passed to the block share one state, so the block can invalidate its own timer. Validity is
 * asked of the loop by id.
 */
#include "Platform/runtime/Timer.h"

#include "Platform/runtime/Clock.h"

namespace platform {

namespace {
// Shorter intervals would spin the loop; the same floor the system's timers use.
constexpr double kMinimumInterval = 0.0001;
}  // namespace

Timer Timer::scheduled(double interval, bool repeats, std::function<void(Timer&)> block) {
    return scheduled(RunLoop::current(), interval, repeats, std::move(block));
}

Timer Timer::scheduled(RunLoop& loop, double interval, bool repeats,
                       std::function<void(Timer&)> block) {
    Timer timer;
    timer.state_ = std::make_shared<State>();
    timer.state_->loop = &loop;
    timer.state_->interval = std::max(interval, kMinimumInterval);
    auto fireBlock = [block = std::move(block), state = timer.state_] {
        Timer self;
        self.state_ = state;
        block(self);
    };
    // A period of 0 marks a one-shot. With interval 0 at uptime 10, the first fire is due at
    // 10.0001.
    timer.state_->id = loop.addTimer(Clock::shared().uptime() + timer.state_->interval,
                                      repeats ? timer.state_->interval : 0, std::move(fireBlock));
    return timer;
}

void Timer::invalidate() {
    if (state_) state_->loop->removeTimer(state_->id);
}

bool Timer::isValid() const { return state_ && state_->loop->hasTimer(state_->id); }

}  // namespace platform
