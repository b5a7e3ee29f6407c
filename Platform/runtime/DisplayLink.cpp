/*
 * Calls a tick once per frame from a repeating timer on the main run loop. A link has a timer only
 * while it is valid, added and not paused, and the live count follows that state. `make` builds a
 * link, `addToMainRunLoop` starts it, and `fire` records the timestamps before the tick. Input can
 * bring a tick forward through `fireDisplayLinksForInput`, which restarts the frame timing.
 */
#include "Platform/runtime/DisplayLink.h"
#include "Platform/runtime/DisplayLinkInput.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/ui/NativeView.h"

namespace platform {

namespace {

std::atomic<int>& displayLinkLiveCount() {
    static std::atomic<int> count{0};
    return count;
}

// Every link there is (main thread only).
std::vector<DisplayLink*>& displayLinkAll() {
    static std::vector<DisplayLink*> all;
    return all;
}

}  // namespace

std::shared_ptr<DisplayLink> DisplayLink::make(ui::NativeView& view, Tick tick) {
    std::optional<Screen> screen;
    if (Window* window = view.window()) screen = window->screen();
    if (!screen) screen = Screen::main();
    const double maximum = screen ? screen->maximumFramesPerSecond : kMaxFramesPerSecond;
    return std::shared_ptr<DisplayLink>(
        new DisplayLink(maximum, std::move(tick), view.weak_from_this(), true));
}

std::shared_ptr<DisplayLink> DisplayLink::make(const Screen& screen, Tick tick) {
    return std::shared_ptr<DisplayLink>(
        new DisplayLink(screen.maximumFramesPerSecond, std::move(tick), {}, false));
}

// A screen rate of zero or below is replaced, as `frameInterval` divides by it.
DisplayLink::DisplayLink(double screenMaximum, Tick tick, std::weak_ptr<ui::NativeView> view,
                         bool forView)
    : screenMaximum_(screenMaximum > 0 ? screenMaximum : kMaxFramesPerSecond),
      tick_(std::move(tick)),
      view_(std::move(view)),
      forView_(forView) {
    displayLinkAll().push_back(this);
}

DisplayLink::~DisplayLink() {
    invalidate();
    std::erase(displayLinkAll(), this);
}

double DisplayLink::frameInterval() const {
    // `preferred` wins over `maximum`, then the lowest limit decides: on a 60 Hz screen, preferred
    // 30 gives 1/30 s and preferred 90 gives 1/60 s, provided `kMaxFramesPerSecond` is at least
    // 60.
    const double wanted = range_.preferred > 0 ? range_.preferred : range_.maximum;
    const double rate =
        std::min({wanted > 0 ? wanted : kMaxFramesPerSecond, screenMaximum_, kMaxFramesPerSecond});
    return 1.0 / rate;
}

void DisplayLink::setPreferredFrameRateRange(FrameRateRange range) {
    if (range == range_) return;
    const double oldInterval = frameInterval();
    range_ = range;
    if (!timer_ || frameInterval() == oldInterval) return;
    // The new rate starts at the next frame of the old one.
    RunLoop::main().removeTimer(timer_);
    timer_ = 0;
    // `nextFire_` less the old interval stands for the last frame, and the new interval counts
    // from there: due at 10.10 with 0.10, a change to 0.02 fires at 10.02, or now if that has
    // passed.
    schedule(std::max(nextFire_ + frameInterval() - oldInterval, Clock::shared().uptime()));
}

void DisplayLink::addToMainRunLoop() {
    if (!valid_ || added_) return;
    added_ = true;
    // `setPaused(false)` schedules and counts the link later.
    if (paused_) return;
    displayLinkLiveCount().fetch_add(1);
    schedule(Clock::shared().uptime() + frameInterval());
}

void DisplayLink::setPaused(bool paused) {
    if (paused == paused_ || !valid_) return;
    paused_ = paused;
    if (!added_) return;
    if (paused) {
        RunLoop::main().removeTimer(timer_);
        timer_ = 0;
        displayLinkLiveCount().fetch_sub(1);
        return;
    }
    displayLinkLiveCount().fetch_add(1);
    // Resuming is due at once, without the one-frame wait of a newly added link.
    schedule(Clock::shared().uptime());
}

void DisplayLink::schedule(double firstFire) {
    nextFire_ = firstFire;
    // The timer does not own the link; once the link is destroyed, a late call does nothing.
    std::weak_ptr<DisplayLink> weak = weak_from_this();
    timer_ = RunLoop::main().addTimer(firstFire, frameInterval(), [weak] {
        if (auto link = weak.lock()) link->fire();
    });
}

void DisplayLink::fire() {
    if (!valid_) return;
    timestamp_ = Clock::shared().uptime();
    targetTimestamp_ = timestamp_ + frameInterval();
    nextFire_ = targetTimestamp_;
    // The tick may invalidate or release the link: keep it alive until it returns.
    auto self = shared_from_this();
    if (tick_) tick_(*this);
}

void DisplayLink::fireNow() {
    if (!timer_) return;
    auto self = shared_from_this();
    fire();
    // The tick may have paused or invalidated the link, which took its timer away.
    if (!valid_ || !timer_) return;
    // The old timer could fire again within the frame just ticked, so the next tick is set one
    // full interval from now.
    RunLoop::main().removeTimer(timer_);
    schedule(Clock::shared().uptime() + frameInterval());
}

void DisplayLink::invalidate() {
    // A paused link has no timer and is already off the count, so both are undone together and a
    // second call changes nothing.
    if (timer_) {
        RunLoop::main().removeTimer(timer_);
        timer_ = 0;
        displayLinkLiveCount().fetch_sub(1);
    }
    valid_ = false;
}

int DisplayLink::liveCount() {
    return displayLinkLiveCount().load();
}

bool DisplayLink::ticksFor(const Window& window) {
    for (const DisplayLink* link : displayLinkAll()) {
        if (!link->isRunning() || !link->isValid()) continue;
        // A link made for a screen has no view to follow, so it counts for every window.
        if (!link->forView_) return true;
        const std::shared_ptr<ui::NativeView> view = link->view_.lock();
        // A view not held by a shared pointer cannot be followed: taken as anywhere.
        if (!view || !view->window() || view->window() == &window) return true;
    }
    return false;
}

void fireDisplayLinksForInput() {
    // A tick may make or end links: those there now, held while they tick.
    std::vector<std::weak_ptr<DisplayLink>> links;
    for (DisplayLink* link : displayLinkAll())
        if (link->isRunning() && link->isValid()) links.push_back(link->weak_from_this());
    const double now = Clock::shared().uptime();
    for (const auto& weak : links) {
        const std::shared_ptr<DisplayLink> link = weak.lock();
        // Checked again, as an earlier tick in this loop may have released, paused or invalidated
        // the link.
        if (!link || !link->isRunning() || !link->isValid()) continue;
        // A link that never ticked (its timestamp 0) keeps its first frame where its owner
        // placed it.
        if (link->timestamp() <= 0 || now - link->timestamp() < 1.0 / DisplayLink::kMaxFramesPerSecond)
            continue;
        // Links that ticked less than one shortest frame ago were passed over, so a burst of input
        // does not tick them at every event. Were the top rate 100, a link that ticked 4 ms ago
        // waits and one at 12 ms ticks.
        link->fireNow();
    }
}

}  // namespace platform
