/*
 * Passes an event along a chain of taps, each callback running on its own tap's loop while the
 * delivering thread waits. The chain works on a snapshot of the live taps, and each tap gets the
 * event as the one before it left it. A callback runs under callLock_ but not under either mutex_,
 * so it can change its loop or add taps without deadlock.
 */
#include "Platform/input/LoopEventTap.h"

#include <algorithm>

#include "Platform/runtime/RunLoop.h"
#include "Platform/runtime/Semaphore.h"

namespace platform {

void LoopEventTap::addTo(RunLoop& loop) {
    std::lock_guard lock(mutex_);
    loop_ = &loop;
}

void LoopEventTap::removeFrom(RunLoop& loop) {
    std::lock_guard lock(mutex_);
    // A tap that has since moved to another loop keeps that one.
    if (loop_ == &loop) loop_ = nullptr;
}

void LoopEventTap::invalidate() {
    // A callback running on another thread holds the lock: wait for it. One running on this
    // thread (the tap invalidating itself) re-enters.
    std::lock_guard call(callLock_);
    invalid_.store(true);
    enabled_.store(false);
    std::lock_guard lock(mutex_);
    loop_ = nullptr;
}

RunLoop* LoopEventTap::loop() const {
    std::lock_guard lock(mutex_);
    return loop_;
}

std::optional<Event> LoopEventTap::call(const Event& event) {
    std::lock_guard call(callLock_);
    if (invalid_.load()) return event;
    return callback_(this, event.type, event, userInfo_);
}

std::optional<Event> LoopEventTap::callAndWait(const Event& event) {
    RunLoop* loop = this->loop();
    if (!loop) return event;
    // Queueing and then waiting here would block the very thread that has to run the callback.
    if (loop == &RunLoop::main() && RunLoop::isMainThread()) return call(event);
    struct Exchange {
        Semaphore done;
        Event in;
        std::optional<Event> out;
    };
    // Shared with the queued block, which may run after the wait has given up; a late answer then
    // lands in live memory and is ignored.
    auto exchange = std::make_shared<Exchange>();
    exchange->in = event;
    exchange->out = event;
    std::shared_ptr<LoopEventTap> self = self_.lock();
    loop->perform([self, exchange] {
        exchange->out = self->call(exchange->in);
        exchange->done.signal();
    });
    if (!exchange->done.wait(waitSeconds_)) return event;
    return exchange->out;
}

void LoopEventTaps::add(const std::shared_ptr<LoopEventTap>& tap, EventTapPlacement placement) {
    std::lock_guard lock(mutex_);
    std::erase_if(taps_, [](const auto& weak) { return weak.expired(); });
    if (placement == EventTapPlacement::head)
        taps_.insert(taps_.begin(), tap);
    else
        taps_.push_back(tap);
}

std::vector<std::shared_ptr<LoopEventTap>> LoopEventTaps::live() const {
    std::vector<std::shared_ptr<LoopEventTap>> live;
    std::lock_guard lock(mutex_);
    for (const auto& weak : taps_)
        if (auto tap = weak.lock(); tap && tap->isValid()) live.push_back(std::move(tap));
    return live;
}

std::optional<Event> LoopEventTaps::through(Event event) const {
    std::optional<Event> current = event;
    for (const auto& tap : live()) {
        // Checked at each tap's turn, so a tap disabled or an event type changed by an earlier
        // callback counts at once.
        if (!tap->isEnabled() || !tap->wants(current->type)) continue;
        current = tap->callAndWait(*current);
        if (!current) break;
    }
    return current;
}

}  // namespace platform
