#pragma once

// The taps of a backend that hands each event to the taps itself (the simulated desktop,
// Wayland): a tap's callback runs on the loop it was added to while the delivering thread waits
// for its verdict, with a deadline, and the backend keeps its taps in order, head first. One
// copy, so the two backends cannot drift apart in how a tap is called, waited for or put out.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/input/EventTaps.h"

namespace platform {

class LoopEventTap : public EventTap {
public:
    // `waitSeconds`: how long `callAndWait` waits for the callback before it passes the event.
    LoopEventTap(EventMask mask, EventTapCallback callback, void* userInfo, double waitSeconds)
        : mask_(mask), callback_(callback), userInfo_(userInfo), waitSeconds_(waitSeconds) {}

    void addTo(RunLoop& loop) override;
    void removeFrom(RunLoop& loop) override;
    void setEnabled(bool enabled) override { enabled_.store(enabled); }
    bool isEnabled() const override { return enabled_.load(); }
    void invalidate() override;

    bool isValid() const { return !invalid_.load(); }
    bool wants(EventType type) const { return (mask_ & eventMaskFor(type)) != 0; }
    RunLoop* loop() const;

    // On the tap's loop.
    std::optional<Event> call(const Event& event);
    // From the delivering thread: runs the callback on the tap's loop and waits for it. A tap on
    // no loop never runs; one that does not answer in time passes the event.
    std::optional<Event> callAndWait(const Event& event);

    // Set by whoever makes the tap, so a wait that gives up leaves the tap alive for the loop.
    std::weak_ptr<LoopEventTap> self_;

private:
    const EventMask mask_;
    const EventTapCallback callback_;
    void* const userInfo_;
    const double waitSeconds_;
    std::atomic<bool> enabled_{false};
    std::atomic<bool> invalid_{false};
    std::recursive_mutex callLock_;
    mutable std::mutex mutex_;
    RunLoop* loop_ = nullptr;  // guarded by `mutex_`
};

// A backend's taps, head first. Any thread.
class LoopEventTaps {
public:
    // Keeps `tap` (weakly: the caller owns it) at the head or the tail.
    void add(const std::shared_ptr<LoopEventTap>& tap, EventTapPlacement placement);
    // The taps still owned and not invalidated, head first.
    std::vector<std::shared_ptr<LoopEventTap>> live() const;
    // `event` through every enabled tap that wants it, head first: what got past them, none when
    // one swallowed it.
    std::optional<Event> through(Event event) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::weak_ptr<LoopEventTap>> taps_;  // guarded by `mutex_`
};

}  // namespace platform
