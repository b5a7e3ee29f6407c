#pragma once

// A redraw pulse for the developer panels: once started, a repeating timer on the main loop that
// bumps `tick`; a view observing it redraws at each bump. Stops when it goes. Main thread.

#include "Platform/runtime/RunLoop.h"
#include "Platform/runtime/Timer.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

class TickPump : public platform::ui::ObservableObject {
public:
    explicit TickPump(double interval) : interval_(interval) {}
    ~TickPump() { timer_.invalidate(); }

    platform::ui::Published<int> tick{this, 0};

    void start() {
        if (started_) return;
        started_ = true;
        timer_ = platform::Timer::scheduled(platform::RunLoop::main(), interval_, true,
                                            [this](platform::Timer&) { tick = tick() + 1; });
    }
    double interval() const { return interval_; }

private:
    double interval_;
    platform::Timer timer_;
    bool started_ = false;
};

}  // namespace kestramond
