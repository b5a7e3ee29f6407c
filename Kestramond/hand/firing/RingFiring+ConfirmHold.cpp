// Hold to confirm: a guarded pill's ring fills over a set time on the frame clock; a commit once it
// is full fires the pill as a confirmed click, a commit before that only cancels.

#include <algorithm>
#include <cstdio>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/runtime/Clock.h"
#include "Platform/ui/ControlTypes.h"

namespace kestramond {

namespace {

constexpr const char* kConfirmHoldRun = "confirmHold";

double confirmHoldSeconds(ConfirmHoldDuration duration) {
    switch (duration) {
        case ConfirmHoldDuration::fast:
            return 0.5;
        case ConfirmHoldDuration::medium:
            return 1.0;
        case ConfirmHoldDuration::slow:
            return 2.0;
    }
    return 1.0;
}

}  // namespace

void RingFiring::startConfirmHold(int index) {
    cancelConfirmHold();
    if (!model()) return;
    const double duration =
        confirmHoldSeconds(ConfigManager::shared().config().confirmHoldDuration);
    char line[96];
    std::snprintf(line, sizeof line, "[CONFIRM] startConfirmHold index=%d duration=%gs", index,
                  duration);
    DebugLog::write(std::string(line));
    model()->confirmingSlice = index;
    if (model()->confirmingProgress.peek() != 0) model()->confirmingProgress = 0.0;
    // The ring fills by the clock, whatever the animation speed.
    const double start = platform::Clock::shared().uptime();
    confirmHold_.startedAt = start;
    std::weak_ptr<bool> alive = weakSelf();
    ringClock().runOnFrameClock(
        kConfirmHoldRun, false, [this, alive, index, start, duration](double) {
            if (alive.expired() || !model() || model()->confirmingSlice.peek() != index)
                return false;
            const double progress =
                std::min((platform::Clock::shared().uptime() - start) / duration, 1.0);
            if (model()->confirmingProgress.peek() != progress)
                model()->confirmingProgress = progress;
            if (progress < 1) return true;
            confirmHold_.startedAt.reset();
            DebugLog::write("[CONFIRM] hold ring full — slice " + std::to_string(index) +
                            " armed, awaiting release/click");
            return false;
        });
}

void RingFiring::cancelConfirmHold() {
    const bool running = std::any_of(ringClock().frameRuns().begin(), ringClock().frameRuns().end(),
                                     [](const auto& run) { return run->key == kConfirmHoldRun; });
    if (!running && !(model() && model()->confirmingSlice.peek())) return;
    DebugLog::write("[CONFIRM] cancelConfirmHold (released early)");
    ringClock().stopFrameRun(kConfirmHoldRun);
    confirmHold_.startedAt.reset();
    if (!model()) return;
    if (model()->confirmingSlice.peek()) model()->confirmingSlice = std::nullopt;
    if (model()->confirmingProgress.peek() != 0) model()->confirmingProgress = 0.0;
}

void RingFiring::handleConfirmCommit() {
    if (!model() || !model()->confirmingSlice.peek()) return;
    const int index = *model()->confirmingSlice.peek();
    if (model()->confirmingProgress.peek() >= 1) {
        DebugLog::write("[CONFIRM] commit on armed slice " + std::to_string(index) + " → firing");
        cancelConfirmHold();
        ringHand().clickPill(index, true, true);
        return;
    }
    DebugLog::write("[CONFIRM] commit before ring full → cancel");
    cancelConfirmHold();
}

}  // namespace kestramond
