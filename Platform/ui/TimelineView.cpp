#include "Platform/ui/TimelineView.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace platform::ui {

namespace {

// The one pending re-evaluation of a timeline element; the element's state keeps it, so it is
// cancelled when the view goes.
class TimelineTicker {
public:
    ~TimelineTicker() {
        if (pending_) pending_->cancel();
    }
    // Between the view's appearance and its disappearance (a window ordered out counts as gone),
    // so a hidden timeline wakes nothing.
    bool shown = false;
    // Whether any of it lies in its scroll views' visible area: scrolled out, it wakes nothing
    // either.
    bool inView = true;

    void arm(double interval, std::function<void()> invalidate) {
        if (!shown || !inView || (pending_ && !pending_->isCancelled())) return;
        auto* self = this;
        pending_ = MainQueue::asyncAfter(interval, [self, invalidate = std::move(invalidate)] {
            self->pending_.reset();
            invalidate();
        });
    }
    void disarm() {
        if (pending_) pending_->cancel();
        pending_.reset();
    }

private:
    std::optional<WorkItem> pending_;
};

struct TimelineBody {
    TimelineSchedule schedule;
    std::function<View(Date)> content;

    View body(Context& ctx) const {
        auto ticker = ctx.stateMade<std::shared_ptr<TimelineTicker>>(
            "timeline", [] { return std::make_shared<TimelineTicker>(); });
        if (schedule.paused)
            ticker.get()->disarm();
        else
            ticker.get()->arm(std::max(schedule.minimumInterval, 1e-3), ctx.invalidator());
        View made = content ? content(Clock::shared().now()) : View{};
        if (made.isEmpty()) return made;
        std::shared_ptr<TimelineTicker> held = ticker.get();
        auto invalidate = ctx.invalidator();
        return made
            .onScrollVisibilityChange(0,
                                      [held, invalidate](bool visible) {
                                          if (held->inView == visible) return;
                                          held->inView = visible;
                                          if (visible)
                                              invalidate();
                                          else
                                              held->disarm();
                                      })
            .onAppear([held, invalidate] {
                held->shown = true;
                invalidate();
            })
            .onDisappear([held] {
                held->shown = false;
                held->disarm();
            });
    }
};

}  // namespace

View TimelineView(TimelineSchedule schedule, std::function<View(Date)> content) {
    return View(TimelineBody{schedule, std::move(content)});
}

}  // namespace platform::ui
