/*
 * Turns scroll-wheel events over a list that rests at its top into a pull distance and, on
 * release, a strength from 0 towards 1. The view draws only a clear colour; a coordinator kept in
 * its state owns the event monitor and tracks the gesture. Each evaluation of the body copies the
 * current flags and callbacks into it.
 */
#include "Kestramond/library/view/PullReveal.h"

#include <algorithm>
#include <cmath>

#include "Platform/runtime/MainQueue.h"

namespace kestramond {

PullReveal::Coordinator::Coordinator() = default;

PullReveal::Coordinator::~Coordinator() {
    if (monitor) platform::EventMonitor::removeMonitor(monitor);
}

// The first 14 points count for nothing, then the curve flattens towards 1: a travel of 70 gives 1
// − e^(−0.8), about 0.55.
double PullReveal::strength(double travel) {
    const double d = travel - 14;
    return d >= 0 ? 1 - std::exp(-d / 70) : 0;
}

void PullReveal::Coordinator::handle(const platform::Event& event) {
    if (windowNumber != 0 && event.windowNumber != windowNumber) return;
    // Drops the gesture, so further changes are ignored until a new one begins.
    if (!active || !atTop) {
        inGesture = false;
        travel = 0;
        return;
    }
    using platform::ScrollPhase;
    switch (event.scrollPhase) {
        case ScrollPhase::began:
            inGesture = true;
            travel = 0;
            break;
        case ScrollPhase::changed:
            if (!inGesture) break;
            // Clamping at each step means that moves of 10, −30 and 5 leave 5, not −15.
            travel = std::max(travel + static_cast<double>(event.scrollPointDelta), 0.0);
            // Never inside event dispatch: the binding is written on a later turn.
            platform::MainQueue::async([report = setPull, value = travel] { report(value); });
            break;
        case ScrollPhase::ended:
        case ScrollPhase::cancelled: {
            if (!inGesture) break;
            inGesture = false;
            const double s = strength(travel);
            travel = 0;
            platform::MainQueue::async([report = onRelease, s] { report(s); });
            break;
        }
        default: break;  // momentum, stationary, may begin
    }
}

void PullReveal::sync(Coordinator& coordinator) const {
    coordinator.active = active;
    coordinator.atTop = atTop;
    coordinator.windowNumber = windowNumber;
    auto write = pull;
    coordinator.setPull = [write](double value) {
        if (write) write(value);
    };
    auto release = onRelease;
    coordinator.onRelease = [release](double s) {
        if (release) release(s);
    };
}

platform::ui::View PullReveal::body(platform::ui::Context& ctx) const {
    auto made = ctx.stateMade<std::shared_ptr<Coordinator>>("coordinator", [] {
        auto coordinator = std::make_shared<Coordinator>();
        // The coordinator owns the monitor, which holds this closure; a strong capture would keep
        // the coordinator alive and its destructor would never remove the monitor.
        std::weak_ptr<Coordinator> weak = coordinator;
        coordinator->monitor = platform::EventMonitor::addLocalMonitor(
            platform::eventMaskFor(platform::EventType::scrollWheel),
            [weak](const platform::Event& event) -> std::optional<platform::Event> {
                if (auto held = weak.lock()) held->handle(event);
                return event;
            });
        return coordinator;
    });
    sync(*made.get());
    return platform::ui::ColorView(platform::ui::Color::clear);
}

}  // namespace kestramond
