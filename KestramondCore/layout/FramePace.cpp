/*
 * Maps what is moving on the ring to a display-link frame range, and keeps that range calm while
 * frames run late. Governor::isLate judges a single gap, and Governor::frame collects such
 * verdicts over a sliding window until it caps. The two-argument pace puts the cap ahead of
 * anything Travel reports. FrameStep apart from this bounds the time step taken from a measured
 * gap.
 */
#include "KestramondCore/layout/FramePace.h"

#include <algorithm>

namespace kestramond {

std::vector<std::string> FramePace::Travel::names() const {
    const std::pair<bool, const char*> flags[] = {
        {emergence, "emergence"},
        {frameRun, "frameRun"},
        {springs, "springs"},
        {folderClose, "folderClose"},
        {layerFlight, "layerFlight"},
        {compass, "compass"},
        {tear, "tear"},
        {windowCard, "windowCard"},
        {recenterGlide, "recenterGlide"},
        {arranging, "arranging"},
        {onScreen, "onScreen"},
    };
    std::vector<std::string> out;
    for (const auto& [set, name] : flags)
        if (set) out.emplace_back(name);
    return out;
}

bool FramePace::Travel::any() const {
    return emergence || frameRun || springs || folderClose || layerFlight || compass || tear ||
           windowCard || recenterGlide || arranging || onScreen;
}

bool FramePace::Travel::writesRingEachFrame() const {
    return springs || folderClose;
}

const std::set<std::string>& FramePace::calmRuns() {
    // Allocated once and never freed, so the returned reference stays valid even while other
    // statics are being destroyed at exit.
    static const auto* runs = new std::set<std::string>{"folderDwell", "confirmHold"};
    return *runs;
}

bool FramePace::Governor::isLate(double gap, double expected) {
    return gap > expected * lateFactor;
}

void FramePace::Governor::frame(double at, bool late) {
    if (capped_) {
        // Late frames are ignored during a cap; the first frame at or past cappedAt_ + hold_ lifts
        // it and starts the probation period.
        if (at - cappedAt_ < hold_) return;
        capped_ = false;
        upshiftedAt_ = at;
        late_.clear();
        return;
    }
    if (late) late_.push_back(at);
    const double oldest = at - window;
    // Times must not run backwards, since pruning and the hold both compare against the latest
    // `at`.
    std::erase_if(late_, [oldest](double t) { return t < oldest; });
    if (static_cast<int>(late_.size()) >= lateToDrop) {
        capped_ = true;
        cappedAt_ = at;
        late_.clear();
        // A cap within 0.5 s of the last upshift doubles the hold, giving 1, 2, 4 and then 4
        // again; a later one returns to 1. The first cap gets the base hold because upshiftedAt_
        // starts at minus infinity.
        hold_ = at - upshiftedAt_ < probation ? std::min(hold_ * 2, maxHold) : baseHold;
    }
}

FramePace::Pace FramePace::pace(const Travel& travel) {
    return travel.any() ? Pace::fast : Pace::calm;
}

FramePace::Pace FramePace::pace(const Travel& travel, const Governor& governor) {
    return governor.capped() ? Pace::calm : pace(travel);
}

FramePace::Range FramePace::range(Pace pace) {
    return pace == Pace::fast ? Range{80, 120, 120} : Range{60, 60, 60};
}

double FrameStep::dt(double gap, bool first) {
    const double limit = first ? firstStep : stallClamp;
    // Written as a negation so that a NaN gap also yields 0, like a zero or negative one.
    if (!(gap > 0)) return 0;
    return std::min(gap, limit);
}

}  // namespace kestramond
