// The open compass's swap transition, one event at a time: the hub leans toward a pill, a
// commit switches lanes, the ring arrives or rests. Each real change is published and logged;
// the leaned lane's title shows after a short wait the first time, then follows at once.

#include <mutex>

#include "Kestramond/hand/CompassHeadingState.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

// The first title waits this long, so a hand only passing a pill shows none.
constexpr double kCompassHeadingDelay = 0.25;

// Only the two kinds that point at a pill print an index and a t; the other two are logged by name
// alone.
std::string compassHeadingText(const CompassTransition& t) {
    switch (t.kind) {
        case CompassTransition::Kind::leaning:
            return logText("leaning(index: %d, t: %g)", t.index, t.t);
        case CompassTransition::Kind::committed:
            return logText("committed(index: %d, t: %g, lane: \"%s\")", t.index, t.t,
                           t.lane.c_str());
        case CompassTransition::Kind::idle:
            return "idle";
        case CompassTransition::Kind::arriving:
            return "arriving";
    }
    // Reached only if kind holds a value outside its four enumerators; the function then still
    // returns a text.
    return "idle";
}

// True for the two kinds whose index names a pill. advanceCompass reads index and t only when this
// holds.
bool compassHeadingLeans(const CompassTransition& t) {
    return t.kind == CompassTransition::Kind::leaning ||
           t.kind == CompassTransition::Kind::committed;
}

}  // namespace

// Goes from index to pill, from pill id to lane, and from lane to title. An index outside the
// ring, or a pill that makePickerLayer did not record as a lane, such as a fixed seat, gives no
// title.
std::optional<std::string> RingHand::compassTitle(int index) const {
    using Lane = GrammarEngine::PickerLane;
    const std::vector<SliceConfig> pills = ringComposition().resolvedSlices(false);
    if (index < 0 || index >= static_cast<int>(pills.size())) return std::nullopt;
    const auto lane = picker_.pillLanes.find(pills[static_cast<std::size_t>(index)].id);
    if (lane == picker_.pillLanes.end()) return std::nullopt;
    switch (lane->second) {
        case Lane::main:
            return "Universal Menu";
        case Lane::context:
            return "Context Menu";
        case Lane::window:
            return "Window Menu";
        case Lane::switcher:
            return "App Launcher";
    }
    return std::nullopt;
}

// Computes the next state, publishes it, then settles the title, which is either absent, waiting
// on the timer or showing. Without a model the event is dropped.
void RingHand::advanceCompass(const CompassSwapEvent& event) {
    if (!model()) return;
    KestramondModel& m = *model();
    const CompassTransition was = m.compassTransition.peek();
    const CompassTransition next = CompassSwap::step(was, event);
    // An event that changes nothing leaves before the log, the model and the timer are touched.
    if (next == was) return;
    const bool leans = compassHeadingLeans(next);
    DebugLog::write([&] {
        int fingers = 0;
        {
            // The lock covers only the read of the count and is released before the line is
            // formatted.
            std::lock_guard guard(TouchMonitor::lock);
            fingers = TouchMonitor::fingersDown.load();
        }
        // The string made from the index is a temporary that lives until logText has returned, so
        // its pointer is good for the whole call.
        return logText("[HUBLEAN] %s → %s leanT=%.2f idx=%s fingers=%d",
                       compassHeadingText(was).c_str(), compassHeadingText(next).c_str(),
                       leans ? next.t : 0.0, leans ? std::to_string(next.index).c_str() : "-",
                       fingers);
    });
    // Published before the title is handled, because the timer's callback reads the state back
    // from the model.
    m.compassTransition = next;

    CompassHeadingState& h = compassHeading_;
    const std::optional<std::string> title = leans ? compassTitle(next.index) : std::nullopt;
    if (title) {
        // A title is already up, so a new one replaces it without a wait. An equal one is not
        // written again, which spares the model a needless change.
        if (m.compassTargetTitle.peek()) {
            if (m.compassTargetTitle.peek() != title) m.compassTargetTitle = title;
            return;
        }
        // The same title is already waiting. Each change of t brings another event here, and
        // restarting the timer each time would keep pushing the title back; as it is, the title is
        // due 0.25 s after the first of them.
        if (h.compassHeadingTimer && h.compassHeadingTimer->isValid() &&
            h.compassHeadingPending == title)
            return;
        // A different title cancels the old wait and starts a full new one.
        h.compassHeadingPending = title;
        if (h.compassHeadingTimer) h.compassHeadingTimer->invalidate();
        // The timer can outlive the hand, so the callback checks this token before it touches any
        // member through this.
        const std::weak_ptr<bool> alive = weakSelf();
        h.compassHeadingTimer = platform::Timer::scheduled(
            platform::RunLoop::main(), kCompassHeadingDelay, false,
            [this, alive](platform::Timer&) {
                if (alive.expired()) return;
                // Cleared before the checks, so whichever of them returns early, the next leaning
                // event finds no timer and can begin a new wait.
                compassHeading_.compassHeadingTimer.reset();
                if (!model()) return;
                const CompassTransition now = model()->compassTransition.peek();
                // A commit during the wait ends it without a title, although compassHeadingLeans
                // counts a commit as leaning.
                if (now.kind != CompassTransition::Kind::leaning) return;
                // Worked out again from the present index, since the transition and the ring's
                // pills may have changed during the wait. It has to match the title the wait was
                // started for.
                const std::optional<std::string> shown = compassTitle(now.index);
                if (!shown || shown != compassHeading_.compassHeadingPending) return;
                if (model()->compassTargetTitle.peek() == shown) return;
                // Only this first appearance is animated here; the later swaps and the clearing
                // are plain writes.
                platform::ui::withAnimation(platform::ui::Animation::easeOut(0.15),
                                            [&] { model()->compassTargetTitle = shown; });
            });
        return;
    }
    // Taken when nothing leans, and also when the hub leans toward a pill without a title. The
    // pending title may keep its old value, because it is compared only beside a valid timer or
    // inside the callback.
    if (h.compassHeadingTimer) h.compassHeadingTimer->invalidate();
    h.compassHeadingTimer.reset();
    if (m.compassTargetTitle.peek()) m.compassTargetTitle = std::nullopt;
}

}  // namespace kestramond
