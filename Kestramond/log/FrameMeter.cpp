/*
 * Collects frame stamps, targets and busy seconds for one menu session at a time and turns them
 * into hitch figures and log lines. The running session is the last element of `sessions`, and
 * only while it has no end; ticks, rests and marks that come without one leave the list alone.
 * Stamps, targets and busy seconds are parallel lists, grown, trimmed and cleared together,
 * because the figures pair them by index. Closing sets the end first, then writes the report, then
 * offers the steady ratio to the drift watch. The build counters live on the meter, so they
 * describe only the newest session.
 */
#include "Kestramond/log/FrameMeter.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/Signposts.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

struct MeterSlice {
    std::vector<double> s;
    std::vector<double> t;
};

// The frames from index `from` on.
MeterSlice meterTail(const FrameMeter::Session& session, std::size_t from) {
    // `from` must not exceed the length of either list; when it equals the length, both slices
    // come out empty.
    MeterSlice out;
    out.s.assign(session.stamps.begin() + static_cast<std::ptrdiff_t>(from), session.stamps.end());
    out.t.assign(session.targets.begin() + static_cast<std::ptrdiff_t>(from), session.targets.end());
    return out;
}

// The stamps must be ascending for the binary search. When they all lie before `t`, the result is
// the list's size, which meterTail turns into an empty slice.
std::size_t meterFirstAtOrAfter(const std::vector<double>& stamps, double t) {
    return static_cast<std::size_t>(std::lower_bound(stamps.begin(), stamps.end(), t) -
                                    stamps.begin());
}

template <class... Args>
std::string meterText(const char* format, Args... args) {
    // snprintf cuts longer text at 511 characters plus the terminator. Strings have to be passed
    // as c_str(), since the arguments go straight to a C variadic call.
    char buf[512];
    std::snprintf(buf, sizeof buf, format, args...);
    return buf;
}

}  // namespace

// ---- Session --------------------------------------------------------------------------------

std::vector<double> FrameMeter::Session::gapsMs() const {
    std::vector<double> gaps;
    // Without this return, size() - 1 would wrap to a huge unsigned number for an empty list.
    if (stamps.size() < 2) return gaps;
    gaps.reserve(stamps.size() - 1);
    for (std::size_t i = 0; i + 1 < stamps.size(); ++i)
        gaps.push_back((stamps[i + 1] - stamps[i]) * 1000);
    return gaps;
}

double FrameMeter::Session::phaseRatio(bool open) const {
    if (stamps.empty() || stamps.size() != targets.size()) return 0;
    const double cut = stamps.front() + HitchMetrics::openSpan;
    // Frames with a stamp ≤ cut form the open phase.
    const std::size_t split = static_cast<std::size_t>(
        std::upper_bound(stamps.begin(), stamps.end(), cut) - stamps.begin());
    if (open) {
        const std::vector<double> s(stamps.begin(), stamps.begin() + static_cast<std::ptrdiff_t>(split));
        const std::vector<double> t(targets.begin(), targets.begin() + static_cast<std::ptrdiff_t>(split));
        return HitchMetrics::ratio(s, t);
    }
    // For a session that ended within the open phase, split equals the size and this slice is
    // empty.
    const MeterSlice rest = meterTail(*this, split);
    return HitchMetrics::ratio(rest.s, rest.t);
}

double FrameMeter::Session::liveHitchRatio() const {
    if (stamps.empty() || stamps.size() != targets.size()) return 0;
    // The later of two bounds wins: one second before the newest frame, or the end of the open
    // phase. While the open phase still runs, the bound lies past the newest stamp and no frame is
    // taken.
    const double from = std::max(stamps.back() - 1.0, stamps.front() + HitchMetrics::openSpan);
    const MeterSlice last = meterTail(*this, meterFirstAtOrAfter(stamps, from));
    return HitchMetrics::ratio(last.s, last.t);
}

int FrameMeter::Session::liveDroppedCount() const {
    if (stamps.empty() || stamps.size() != targets.size()) return 0;
    // Unlike liveHitchRatio, this keeps frames of the open phase if they fall within the last
    // second.
    const MeterSlice last = meterTail(*this, meterFirstAtOrAfter(stamps, stamps.back() - 1.0));
    return HitchMetrics::droppedCount(last.s, last.t);
}

std::string FrameMeter::Session::latenessLine() const {
    const HitchMetrics::Histogram h = HitchMetrics::latenessHistogram(stamps, targets);
    const auto& b = h.buckets;
    if (b[0] + b[1] + b[2] + b[3] + b[4] == 0) return {};
    return meterText("  late <1:%d 1-4:%d 4-8:%d 8-16:%d 16+:%d (%.0f%% of the ms is >=4ms)", b[0],
                     b[1], b[2], b[3], b[4], h.massOverFourMs * 100);
}

HitchMetrics::Attribution FrameMeter::Session::attribution() const {
    return HitchMetrics::attribute(stamps, targets, marks);
}

std::optional<FrameMeter::Session::Lane> FrameMeter::Session::lastLane() const {
    if (marks.empty()) return std::nullopt;
    const HitchMetrics::Attribution a = attribution();
    auto it = a.find(marks.back().label);
    // A label without an entry or with a zero span has no ratio, and the test also avoids the
    // division by zero. As an example, 12 late ms over a span of 0.5 s give a ratio of 24 ms/s.
    if (it == a.end() || !(it->second.span > 0)) return std::nullopt;
    return Lane{it->first, it->second.ms / it->second.span, it->second.span};
}

// ---- FrameMeter -----------------------------------------------------------------------------

FrameMeter& FrameMeter::shared() {
    // The meter is never deleted, so the pointer captured by the reset hook stays valid. The hook
    // is added once, on the first call.
    static FrameMeter& instance = *[] {
        auto* made = new FrameMeter;
        platform::ResetHooks::add("FrameMeter", [made] { made->resetState(); });
        return made;
    }();
    return instance;
}

// The fields are reset one by one because the mutex makes the object unassignable; a new field
// needs its own line here. The installed probe functions stay in place.
void FrameMeter::resetState() {
    sessions.clear();
    nextID = 1;
    sessionKind = PerfDrift::Kind::ring;
    driftWatch = {};
    gooMs = bodyMs = 0;
    gooFrames = bodyBuilds = faceBuilds = 0;
    onNextFrame = nullptr;
    sawFirstSession_ = false;
    frameBudgetMs = kDefaultBudgetMs;
    setLastMark(HitchMetrics::uncovered);
}

void FrameMeter::refreshFrameBudget(const std::optional<platform::Screen>&) {
    int largest = 0;
    bool any = false;
    for (const platform::Screen& screen : platform::Screen::screens()) {
        largest = any ? std::max(largest, screen.maximumFramesPerSecond) : screen.maximumFramesPerSecond;
        any = true;
    }
    // Screens of 60 and 120 Hz give 1000 / 120 = 8.33 ms. A largest rate below 30, such as 0,
    // counts as 30 and gives 33.3 ms.
    frameBudgetMs = any ? 1000.0 / std::max(largest, 30) : kDefaultBudgetMs;
}

std::string FrameMeter::buildIdentifier() {
    return "kestramond-" + platform::Bundle::main().shortVersion();
}

void FrameMeter::setLastMark(const std::string& label) {
    std::lock_guard lock(lastMarkLock_);
    lastMark_ = label;
}

std::string FrameMeter::lastMarkLabel() const {
    // The label is copied while the lock is held, so the reading thread never sees a string being
    // changed.
    std::lock_guard lock(lastMarkLock_);
    return lastMark_;
}

void FrameMeter::beginSession(const std::string& label) {
    // The lists of the session let go become the new one's: an open allocates none of them.
    Session s;
    // An open session that got no frames is replaced rather than kept, though its id is not used
    // again.
    if (!sessions.empty() && sessions.back().isOpen() && sessions.back().stamps.empty()) {
        s = std::move(sessions.back());
        sessions.pop_back();
    } else if (sessions.size() >= static_cast<std::size_t>(keep)) {
        // With keep = 8 and eight sessions held, the oldest gives up its lists and is erased;
        // seven remain and the push below makes eight again.
        s = std::move(sessions.front());
        sessions.erase(sessions.begin(), sessions.end() - (keep - 1));
    }
    gooMs = bodyMs = 0;
    gooFrames = bodyBuilds = faceBuilds = 0;
    Signposts::beginSession(label);
    const platform::Clock& clock = platform::Clock::shared();
    s.id = nextID++;
    s.start = clock.now().referenceSeconds();
    s.end.reset();
    s.stamps.clear();
    s.targets.clear();
    s.busy.clear();
    s.marks.clear();
    // Room for a whole session, so a tick never grows the lists.
    s.stamps.reserve(maxStamps + 1);
    // The extra place is needed because tick appends first and trims afterwards.
    s.targets.reserve(maxStamps + 1);
    s.busy.reserve(maxStamps + 1);
    // The opening label is also the first mark, so frames before any later mark have something to
    // be charged to.
    s.marks.push_back({clock.mediaTime(), label});
    sessions.push_back(std::move(s));
    setLastMark(label);
}

void FrameMeter::tick(double t, double target) {
    probeFrame(t);
    if (onNextFrame) {
        // The closure is taken out before it runs, so it can set a new one for the following tick.
        // It runs ahead of the session test, which therefore sees a session it opened or closed.
        std::function<void()> next = std::move(onNextFrame);
        onNextFrame = nullptr;
        next();
    }
    if (sessions.empty() || !sessions.back().isOpen()) return;
    Session& s = sessions.back();
    s.stamps.push_back(t);
    s.targets.push_back(target);
    s.busy.push_back(busySeconds());
    // At 4001 stamps the oldest one goes, with its target and busy value, so the indexes of the
    // three lists still match.
    if (s.stamps.size() > maxStamps) {
        const auto over = static_cast<std::ptrdiff_t>(s.stamps.size() - maxStamps);
        s.stamps.erase(s.stamps.begin(), s.stamps.begin() + over);
        s.targets.erase(s.targets.begin(), s.targets.begin() + over);
        s.busy.erase(s.busy.begin(), s.busy.begin() + over);
    }
}

// Everything moves by the time from the last target to the wake-up, which keeps the distances
// between frames. With a last target of 10.0 and a wake-up at 13.0, a stamp of 9.9 becomes 12.9, a
// mark at 9.5 becomes 12.5 and a mark at 11.0 becomes 13.0. Start and end are wall-clock times, so
// the logged duration still includes the rest.
void FrameMeter::rested(double t) {
    if (sessions.empty() || !sessions.back().isOpen()) return;
    Session& s = sessions.back();
    if (s.targets.empty()) return;
    const double from = s.targets.back();
    const double rest = t - from;
    if (!(rest > 0)) return;
    for (double& stamp : s.stamps) stamp += rest;
    for (double& target : s.targets) target += rest;
    // A mark dropped during the rest belongs to the frame that ends it.
    for (Mark& m : s.marks) m.t = m.t <= from ? m.t + rest : t;
}

void FrameMeter::mark(const std::string& label) {
    // The signpost event goes out even when no session is open; the mark list and last label
    // change only for an open one.
    Signposts::event("mark", label);
    if (sessions.empty() || !sessions.back().isOpen()) return;
    sessions.back().marks.push_back({platform::Clock::shared().mediaTime(), label});
    setLastMark(label);
}

void FrameMeter::endSession() {
    // This comes before the early return, so an open signpost interval is closed even if the meter
    // has no open session.
    Signposts::endSession();
    if (sessions.empty() || !sessions.back().isOpen()) return;
    const platform::Clock& clock = platform::Clock::shared();
    Session& s = sessions.back();
    // The end must be set before report and the duration below, which both dereference it.
    s.end = clock.now().referenceSeconds();
    s.marks.push_back({clock.mediaTime(), "close"});
    setLastMark("close");
    const bool first = !sawFirstSession_;
    sawFirstSession_ = true;
    report(s, first);
    const double duration = *s.end - s.start;
    // The first session since start or reset, sessions of a performance run and those shorter than
    // one second are reported but kept out of the drift watch.
    if (!first && !perfRunning() && duration >= 1.0) {
        const double steady = s.phaseRatio(false);
        if (const std::optional<double> factor = driftWatch.add(sessionKind, steady)) {
            const PerfDrift::Kind kind = sessionKind;
            const PerfDrift::Watch& watch = driftWatch;
            DebugLog::write([&] {
                return meterText(
                    "[PERF-DRIFT] %s: the last %d sessions' median is %.0f ms/s \u2014 %.1f\u00D7 "
                    "its baseline %.0f (perf plan stage 3; the build %s)",
                    std::string(PerfDrift::toString(kind)).c_str(),
                    static_cast<int>(watch.recent.at(kind).size()), watch.median(kind).value_or(0),
                    *factor, PerfDrift::baseline(kind), buildIdentifier().c_str());
            });
        }
    }
    // A kind set by a caller holds for one close only, so it has to be set again for each session
    // that is not a ring.
    sessionKind = PerfDrift::Kind::ring;
}

void FrameMeter::report(const Session& s, bool first) const {
    DebugLog::write([&] {
        const std::string summary = HitchMetrics::attributionSummary(s.attribution());
        const std::vector<double> gaps = s.gapsMs();
        // max_element returns the end iterator for an empty list, which must not be dereferenced.
        const double worst = gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end());
        std::string line = meterText(
            "[FRAMES] #%d %.2fs  steady=%.0fms/s (target \u2264%.0f)  open=%.0fms/s  worst=%.0fms  "
            "dropped=%d",
            s.id, *s.end - s.start, s.phaseRatio(false), HitchMetrics::goodRatio, s.phaseRatio(true),
            worst, HitchMetrics::droppedCount(s.stamps, s.targets));
        // The summary is joined as a string, outside meterText, so its length is not bound by the
        // buffer there.
        if (!summary.empty()) line += "  | " + summary;
        if (gooFrames >= 1) {
            const double per = gooMs / gooFrames;
            // For example, 20 ms over 10 frames is 2.0 ms each, shown as 24% of a frame.
            line += meterText("  goo %.1fms x%d (%.0f%% of a 8.3ms frame)", per, gooFrames,
                              per / 8.333 * 100);
            if (bodyBuilds >= 1)
                line += meterText("  body %.1fms x%d", bodyMs / bodyBuilds, bodyBuilds);
        }
        line += s.latenessLine();
        const HitchMetrics::DropCauses causes = HitchMetrics::dropCauses(s.stamps, s.targets, s.busy);
        line += meterText("  drops busy=%d held=%d", causes.busy, causes.held);
        const double span = s.stamps.size() >= 2 ? s.stamps.back() - s.stamps.front() : 0;
        // Intervals are counted, not stamps: 121 stamps over one second are 120 fps.
        const double fps = span > 0 ? static_cast<double>(s.stamps.size() - 1) / span : 0;
        line += meterText("  fps=%.0f first=%d build=%s face=%d", fps, first ? 1 : 0,
                          buildIdentifier().c_str(), faceBuilds);
        return line;
    });
}

}  // namespace kestramond
