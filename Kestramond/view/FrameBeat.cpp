/*
 * Wraps a display link so that a stored step is called once per frame. `run` builds the link and
 * clears the records; each tick then reaches the beat through a shared target, works out the time
 * step, logs the frame's times and calls the step. A false answer from the step and `stop` both
 * end in `finish`, which lets go of the link and reports. A non-null `link` is what counts as
 * running throughout.
 */
#include "Kestramond/view/FrameBeat.h"

#include <algorithm>
#include <cstdio>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/Probes.h"
#include "Kestramond/windows/Screens.h"
#include "KestramondCore/diagnostics/HitchMetrics.h"

namespace kestramond {

FrameBeat::FrameBeat(std::string label) : label(std::move(label)), target_(std::make_shared<Target>()) {
    target_->beat = this;
}

FrameBeat::~FrameBeat() {
    // Cleared before the link is invalidated, so a tick that still gets hold of the target finds
    // no beat to call.
    target_->beat = nullptr;
    if (link) link->invalidate();
}

void FrameBeat::run(platform::ui::NativeView* view, Step newStep) {
    step = std::move(newStep);
    if (link) return;
    // Captured weakly, so the link's callback does not keep the target alive after the beat is
    // gone.
    const std::weak_ptr<Target> weak = target_;
    const platform::DisplayLink::Tick forward = [weak](platform::DisplayLink& l) {
        if (auto t = weak.lock(); t && t->beat) t->beat->tick(l);
    };
    std::shared_ptr<platform::DisplayLink> made;
    if (view) {
        made = platform::DisplayLink::make(*view, forward);
    } else {
        std::optional<platform::Screen> screen = Screens::primary();
        if (!screen) screen = platform::Screen::main();
        if (screen) made = platform::DisplayLink::make(*screen, forward);
    }
    if (!made) return;
    made->setPreferredFrameRateRange({80, 120, 120});
    made->addToMainRunLoop();
    link = std::move(made);
    // Zero marks that there is no previous frame yet; `tick` tests for it.
    last = 0;
    stamps.clear();
    targets.clear();
}

void FrameBeat::stop() {
    if (!link) return;
    finish();
}

void FrameBeat::tick(const platform::DisplayLink& l) {
    const double t = l.timestamp();
    // The first frame has no predecessor, so it uses the time to its own target: timestamp 10.000
    // with target 10.008 gives 0.008. A later gap of 0.3 s is cut to 0.05, so a stall does not
    // make the animation jump.
    const double dt = std::clamp(last > 0 ? t - last : l.targetTimestamp() - t, 0.0, maxStep);
    last = t;
    stamps.push_back(t);
    targets.push_back(l.targetTimestamp());
    // Both lists lose the same number of oldest entries, so an index still names one frame in
    // both.
    if (stamps.size() > maxFrames) {
        stamps.erase(stamps.begin(), stamps.end() - maxFrames);
        targets.erase(targets.begin(), targets.end() - maxFrames);
    }
    Probes::beatFrame(label);
    // The step runs from a local: it may stop the beat or hand it a new step while it runs.
    Step current = std::move(step);
    step = nullptr;
    const bool goOn = current && current(dt);
    // The step called `stop`, which has already finished the run; going on to `finish` would
    // dereference an empty link.
    if (!link) return;
    // A step handed over during the call wins; the old one goes back only if the slot is still
    // empty.
    if (!step) step = std::move(current);
    if (!goOn) finish();
}

void FrameBeat::finish() {
    // Keep the link alive until its own tick has returned.
    std::shared_ptr<platform::DisplayLink> ending = std::move(link);
    ending->invalidate();
    step = nullptr;
    report();
}

void FrameBeat::report() const {
    // Runs shorter than 8 frames leave no log line.
    if (stamps.size() < 8) return;
    DebugLog::write([this] {
        double worst = 0;
        for (std::size_t i = 0; i + 1 < stamps.size(); ++i)
            worst = std::max(worst, (stamps[i + 1] - stamps[i]) * 1000);
        char line[256];
        std::snprintf(line, sizeof line,
                      "[FRAMES:%s] %.2fs %d frames steady=%.0fms/s dropped=%d worst=%.0fms",
                      label.c_str(), stamps.back() - stamps.front(), static_cast<int>(stamps.size()),
                      HitchMetrics::ratio(stamps, targets),
                      HitchMetrics::droppedCount(stamps, targets), worst);
        return std::string(line);
    });
}

}  // namespace kestramond
