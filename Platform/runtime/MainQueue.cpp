/*
 * Forwards work to the main run loop: immediate blocks through perform, delayed ones as timers at
 * an absolute uptime.
 */
#include "Platform/runtime/MainQueue.h"

#include "Platform/runtime/Clock.h"
#include "Platform/runtime/RunLoop.h"

namespace platform {

void MainQueue::async(std::function<void()> block) { RunLoop::main().perform(std::move(block)); }

void MainQueue::async(const WorkItem& item) {
    RunLoop::main().perform([item] { item.perform(); });
}

WorkItem MainQueue::asyncAfter(double seconds, std::function<void()> block) {
    WorkItem item(std::move(block));
    asyncAfter(seconds, item);
    return item;
}

void MainQueue::asyncAfter(double seconds, const WorkItem& item) {
    // A negative delay counts as zero: at uptime 50, -2 gives 50 and 0.3 gives 50.3. The timer's
    // interval of 0 makes it fire once.
    double fire = Clock::shared().uptime() + std::max(0.0, seconds);
    RunLoop::main().addTimer(fire, 0, [item] { item.perform(); });
}

bool MainQueue::isCurrent() { return RunLoop::isMainThread(); }

}  // namespace platform
