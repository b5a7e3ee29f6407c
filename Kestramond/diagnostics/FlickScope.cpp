/*
 * Stamps incoming speeds, verdicts and pad data with a time and keeps them as short rolling
 * histories that the plot reads directly. Trimming happens as entries are added, each list against
 * its own span, so once its producers go quiet a list keeps entries older than the plotted window
 * and a reader has to filter by time itself.
 */
#include "Kestramond/diagnostics/FlickScope.h"

#include <algorithm>

#include "Kestramond/log/DebugLog.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

// The lists are in time order: the old entries are a prefix.
template <class List>
void flickScopeDropBefore(List& list, double cut) {
    // With no entry recent enough the search stops at end() and the whole list is cleared.
    auto keep = std::find_if(list.begin(), list.end(), [cut](const auto& e) { return e.t >= cut; });
    list.erase(list.begin(), keep);
}

}  // namespace

FlickScope& FlickScope::shared() {
    // The instance is never deleted, and the reset hook assigns a fresh value into the same
    // object, so references handed out earlier stay valid.
    static FlickScope& instance = *[] {
        auto* made = new FlickScope;
        platform::ResetHooks::add("FlickScope", [made] { *made = FlickScope{}; });
        return made;
    }();
    return instance;
}

double FlickScope::now() { return platform::Clock::shared().now().referenceSeconds(); }

void FlickScope::sample(double speed, bool snap) {
    const double t = now();
    samples.push_back({t, speed, snap});
    // Speeds 310, 900, 250 commit a peak of 900 at the last sample; 310, 450, 250 leave lastPeak
    // as it was, because 450 does not exceed kPeakSpeed.
    if (speed < kStrokeEndSpeed) {
        if (provisionalPeak > kPeakSpeed) lastPeak = provisionalPeak;
        provisionalPeak = 0;
    } else {
        provisionalPeak = std::max(provisionalPeak, speed);
    }
    if (t - lastSampleLog > kLogInterval) {
        lastSampleLog = t;
        DebugLog::write([&] {
            return "[SCOPE] sampling ok \u2014 " + std::to_string(samples.size()) +
                   " in buffer, speed=" + std::to_string(static_cast<long long>(speed));
        });
    }
    trim(t);
}

void FlickScope::fingerSample(double speed) {
    const double t = now();
    fingerSamples.push_back({t, speed});
    flickScopeDropBefore(fingerSamples, t - kFingerHistorySeconds);
}

void FlickScope::noteVerdict(Verdict kind) {
    const double t = now();
    marks.push_back({t, kind});
    trim(t);
}

void FlickScope::notePadFingers(int fingers) {
    const double t = now();
    padSamples.push_back({t, fingers});
    trimPad(t);
}

void FlickScope::notePadEvent(PadEvent event) {
    const double t = now();
    padMarks.push_back({t, event});
    trimPad(t);
}

void FlickScope::renderProbe(int seen) {
    const double t = now();
    if (t - lastRenderLog <= kLogInterval) return;
    lastRenderLog = t;
    DebugLog::write([&] {
        return "[SCOPE] render tick \u2014 sees " + std::to_string(seen) + " samples";
    });
}

void FlickScope::trim(double t) {
    // Half a second more than the window is kept: at t = 100 entries from 96.9 on stay.
    const double cut = t - scopeWindow - 0.5;
    flickScopeDropBefore(samples, cut);
    flickScopeDropBefore(marks, cut);
}

void FlickScope::addPadSample(double t, int fingers) {
    padSamples.push_back({t, fingers});
    trimPad(t);
}

void FlickScope::addPadMark(double t, PadEvent event) {
    padMarks.push_back({t, event});
    trimPad(t);
}

void FlickScope::trimPad(double t) {
    const double cut = t - kPadHistorySeconds;
    // Producers on other threads stamp their own times: an entry may come in slightly out of
    // order, so the whole list is filtered.
    std::erase_if(padSamples, [cut](const PadSample& s) { return s.t < cut; });
    std::erase_if(padMarks, [cut](const PadMark& m) { return m.t < cut; });
}

}  // namespace kestramond
