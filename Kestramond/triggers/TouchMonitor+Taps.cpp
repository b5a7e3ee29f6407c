// The finger-tap recogniser: every frame's contact count becomes bursts of touches, and a burst's
// first sufficient lift its one verdict: a tap (handed to the callbacks), a veto or a miss (with
// its line), or too few fingers. The resting hand's release is told too.

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/log/Probes.h"
#include "Kestramond/triggers/FingerBadge.h"
#include "Kestramond/triggers/FlickEvents.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "Kestramond/triggers/TouchMonitorSupport.h"
#include "Kestramond/triggers/TouchScope.h"
#include "KestramondCore/input/PalmCue.h"

namespace kestramond {

namespace {

using platform::Point;
using PadEvent = TouchPadEvent;

// It is measured from two points: setFingers counts from the burst's start when asking for a
// replacement, judgeBurst from the peak when timing the hold.
constexpr double kStaleBurst = 0.28;   // a burst this old may be replaced; longest hold
constexpr double kLongBurst = 0.35;    // a burst this old gives way to a fresh hand
constexpr double kSteadyCount = 0.15;  // the count's rest before a rise opens a new burst
constexpr double kLandingSpan = 0.15;  // the largest landing span of a tap
constexpr double kShortestTap = 0.04;
// In normalised pad units, so 0.018 is 1.8 % of the pad's width or height.
constexpr double kLargestDrift = 0.018;
constexpr double kCountHistory = 0.25;
constexpr double kTapLandings = 0.35;  // contacts landed this long before the start belong
constexpr int kPadTapFingers = 4;      // lift and cluster needed without finger taps; the
                                       // four-finger callback's peak

template <class... Args>
std::string tapText(const char* format, Args... args) {
    // snprintf cuts a longer text at 191 characters. The arguments pass through C varargs, so each
    // must match its format specifier and strings go in as c_str().
    char line[192];
    std::snprintf(line, sizeof line, format, args...);
    return line;
}

std::string pointText(const Point* p) {
    return p ? tapText("(%.2f,%.2f)", p->x, p->y) : "–";
}

// What one call decided under the lock, acted on after it.
struct TapVerdict {
    std::optional<PadEvent> mark;
    std::string line;  // the verdict's line, built only while the log is on
    bool accepted = false;
    bool wanted = false;
    int peak = 0;
    int base = 0;
    double start = 0;  // the burst's start, or its peak time when this lift closed it
    double peakAt = 0;
    double fallStartAt = 0;
};

// Expects the lock held and burstStart set. The checks run in a fixed order and the first that
// applies decides: too few lifts, cluster miss, click, movement, hold too long, drift, staggered
// landing, brush, then tap.
void judgeBurst(int down, double now, TapVerdict& v) {
    using M = TouchMonitor;
    const double total = now - *M::burstStart;
    const double sincePeak = now - M::burstPeakAt;
    // The Locked form is needed here: the caller already holds the mutex, which is not recursive.
    const int cluster = M::landingClusterLocked(false);
    // Read once and kept in the verdict, so finishTap works with the same answer even if the flag
    // changes in between.
    v.wanted = M::anyFingerTapWanted.load();
    // With finger taps wanted, a peak of 3 is judged as soon as the count falls to 2. Without them
    // four fingers must have left: a peak of 4 waits for 0, a peak of 5 for 1.
    const int liftNeeded = v.wanted ? 1 : kPadTapFingers;
    const bool log = touch::logging();
    if (M::burstPeak - down < liftNeeded) {
        // Only without finger taps: too few fingers, once every added finger is off.
        if (down <= M::burstBase && M::burstPeak - M::burstBase >= 2) {
            // Base 0, peak 3 and now 0 down: three lifts are short of four, so the burst ends with
            // a mark for 3 fingers. A single added finger gets no mark.
            M::burstFired = true;
            v.mark = PadEvent::fewFingers(M::burstPeak - M::burstBase);
        }
        return;
    }
    // Set before the remaining checks, so every outcome below uses up the burst and later lifts of
    // the same hand are not judged again.
    M::burstFired = true;
    if (!v.wanted && cluster < kPadTapFingers) {
        if (!log) return;
        std::vector<long long> ages;
        // Takes every stamp in the table, including those older than the second the cluster count
        // looks at.
        M::landingStamp.forEach([&](int, double stamp) { ages.push_back(touch::ms(now - stamp)); });
        std::sort(ages.begin(), ages.end());
        std::string joined;
        for (std::size_t i = 0; i < ages.size(); ++i)
            joined += (i ? "," : "") + std::to_string(ages[i]);
        v.line = "[PADTAP] cluster miss — peak " + std::to_string(M::burstPeak) +
                 " fell, but only " + std::to_string(cluster) + " landings clustered (need " +
                 std::to_string(kPadTapFingers) + "; stamp ages ms: [" + joined + "])";
        return;
    }
    if (M::clickDuringTouch) {
        v.mark = PadEvent{PadEvent::Kind::click};
        if (log)
            v.line =
                "[PADTAP] click veto — the pad physically clicked during the touch (a press, "
                "not a tap; hold=" +
                touch::msText(sincePeak) + "ms)";
        return;
    }
    // The gesture-touch intake wrote its own line when it set the flag.
    if (M::movedDuringTouch) return;
    // Timed from the peak, so a slow gathering of fingers does not count as holding. A peak at
    // 10.00 s with the deciding lift at 10.30 s was held 0.30 s and is too slow.
    if (touch::longerThan(sincePeak, kStaleBurst)) {
        v.mark = PadEvent{PadEvent::Kind::tooSlow};
        if (log)
            v.line = "[PADTAP] window miss — held " + touch::msText(sincePeak) +
                     "ms from peak (> " + touch::msText(kStaleBurst) + "ms; burst " +
                     touch::msText(total) +
                     "ms, g29frames=" + std::to_string(M::burstGestureFrames) +
                     ", fall=" + touch::msText(now - M::burstFallStartAt) + "ms)";
        return;
    }
    // The shifts are added as vectors, so opposite movements cancel: +0.03 and -0.03 in x average
    // to 0, while two fingers both moving +0.02 give 0.02 and are vetoed. Contacts without a last
    // position are left out, and with none at all the drift is 0.
    Point shift;
    int moved = 0;
    M::fingerOrigins.forEach([&](int id, const Point& origin) {
        if (const Point* last = M::fingerLast.find(id)) {
            shift += *last - origin;
            ++moved;
        }
    });
    const double drift = moved ? (shift / moved).length() : 0;
    // Measures just the fingers added over the resting ones: base 2 and peak 5 ask for the
    // tightest 3 landings. For one finger, or with too few recent stamps, the span comes back as 0
    // and cannot veto.
    const int spanOf = v.wanted ? std::max(1, M::burstPeak - M::burstBase) : kPadTapFingers;
    const double span = M::landingClusterSpanLocked(spanOf);
    // How long the full count stayed down; it is used in the brush line and decides nothing.
    const double overlap = M::burstFallStartAt - M::burstPeakAt;
    if (drift > kLargestDrift) {
        v.mark = PadEvent{PadEvent::Kind::vetoMove};
        if (log)
            v.line = tapText(
                "[PADTAP] coherent-drift veto — group moved %.3f one way (swipe, not tap)", drift);
    } else if (touch::longerThan(span, kLandingSpan)) {
        v.mark = PadEvent{PadEvent::Kind::vetoMove};
        if (log)
            v.line = "[PADTAP] staggered-landing veto — fingers arrived over " +
                     touch::msText(span) + "ms (> " + touch::msText(kLandingSpan) +
                     "ms; a tap lands as one)";
    } else if (touch::shorterThan(total, kShortestTap)) {
        v.mark = PadEvent{PadEvent::Kind::vetoMove};
        if (log)
            v.line = "[PADTAP] brush veto — the whole tap lasted only " + touch::msText(total) +
                     "ms (< " + touch::msText(kShortestTap) + "ms; overlap " +
                     touch::msText(overlap) + "ms, rise " + touch::msText(span) + "ms)";
    } else {
        v.mark = PadEvent{PadEvent::Kind::tap};
        // The burst's numbers are copied out because setFingers may clear them under this same
        // lock before finishTap runs.
        v.accepted = true;
        v.peak = M::burstPeak;
        v.base = M::burstBase;
        v.peakAt = M::burstPeakAt;
        v.fallStartAt = M::burstFallStartAt;
        v.start = *M::burstStart;
    }
}

// An accepted tap: its lines, the badge's hold and the callbacks, in that order.
void finishTap(const TapVerdict& v) {
    using M = TouchMonitor;
    // Runs after setFingers has released the lock, since it takes the lock itself to copy the
    // contact tables. Everything about the burst comes from the verdict, as the shared burst state
    // may have moved on.
    const double now = touch::uptime();
    const double hold = v.fallStartAt - v.peakAt;
    const double fall = now - v.fallStartAt;
    const double rise = v.peakAt - v.start;
    std::vector<std::string> sizes;
    std::vector<Point> origins;
    std::vector<PalmCue::Contact> contacts;
    std::vector<std::string> ghosts;
    // With v.start at 10.00 s, landings stamped from 9.65 s on belong to the tap; older ones are
    // treated as resting contacts.
    const double cutoff = v.start - kTapLandings;
    const bool log = touch::logging();
    {
        std::lock_guard guard(M::lock);
        // setFingers empties this table when a burst opens, so the sizes and the centroid rest on
        // origins recorded since then.
        M::fingerOrigins.forEach([&](int id, const Point& origin) {
            origins.push_back(origin);
            if (const float* size = M::fingerSize.find(id))
                sizes.push_back(tapText("%.2f", double{*size}));
        });
        M::landingStamp.forEach([&](int id, double stamp) {
            const bool inTap = touch::atLeast(stamp, cutoff);
            const Point* origin = M::fingerOrigins.find(id);
            const Point* last = M::fingerLast.find(id);
            const float* size = M::fingerSize.find(id);
            const M::Shape* shape = M::fingerShape.find(id);
            // A contact with neither an origin nor a last position has no place on the pad and is
            // skipped; a missing size or shape is passed on as zeros.
            if (inTap && (origin || last)) {
                const Point at = origin ? *origin : *last;
                contacts.push_back({at.x, at.y, size ? *size : 0.0, shape ? shape->major : 0.0,
                                    shape ? shape->minor : 0.0, shape ? shape->density : 0.0});
            }
            if (!log) return;
            const std::int32_t* first = M::fingerFirstState.find(id);
            const std::int32_t* lastState = M::fingerLastState.find(id);
            ghosts.push_back("#" + std::to_string(id) + (inTap ? "*" : "") +
                             " first=" + std::to_string(first ? *first : -1) +
                             " last=" + std::to_string(lastState ? *lastState : -1) +
                             " origin=" + pointText(origin) + " pos=" + pointText(last) +
                             " size=" + tapText("%.2f", size ? double{*size} : 0.0) + " " +
                             (shape ? tapText("ellipse=%.1fx%.1f dens=%.2f", double{shape->major},
                                              double{shape->minor}, double{shape->density})
                                    : std::string("ellipse=–")));
        });
    }
    if (v.wanted && log) {
        std::string joined;
        for (std::size_t i = 0; i < ghosts.size(); ++i) joined += (i ? " | " : "") + ghosts[i];
        DebugLog::write("[GHOST] burst contacts (* = in this burst): " + joined);
    }
    // Stays empty when no origin was recorded, and the callbacks then receive no point.
    std::optional<Point> centroid;
    if (!origins.empty()) {
        Point sum;
        for (const Point& p : origins) sum += p;
        centroid = sum / static_cast<double>(origins.size());
    }
    DebugLog::write([&] {
        std::string joined;
        for (std::size_t i = 0; i < sizes.size(); ++i) joined += (i ? " " : "") + sizes[i];
        const std::string peak = std::to_string(v.peak);
        return "[PADTAP] " + peak + "-finger tap detected (peak=" + peak +
               " base=" + std::to_string(v.base) + ", rise=" + touch::msText(rise) +
               "ms hold=" + touch::msText(hold) + "ms fall=" + touch::msText(fall) + "ms) sizes=[" +
               joined + "]";
    });
    // Copied to a local because the block runs later on the main queue, when the verdict no longer
    // exists.
    const int peak = v.peak;
    platform::MainQueue::async([peak] {
        auto& badge = FingerBadge::shared();
        badge.frozen = peak;
        badge.lastTrigger = peak;
        badge.lastCount = -1;
    });
    if (centroid)
        DebugLog::write([&] {
            return tapText("[PADTAP] centroid=(%.2f,%.2f) of %d origins", centroid->x, centroid->y,
                           static_cast<int>(origins.size()));
        });
    // Tests the whole peak, resting fingers included, whereas the count below leaves them out.
    // Base 1 and peak 4 call both callbacks, the second with 3 fingers.
    if (peak >= kPadTapFingers)
        platform::MainQueue::async([centroid] { M::onFourFingerTap(centroid); });
    int fingers = v.peak - v.base;
    if (v.wanted && contacts.size() >= 2) {
        const PalmCue::Verdict palm = PalmCue::fingers(contacts);
        // The count is lowered only from 2 or more, so a palm verdict cannot turn a tap into zero
        // fingers. The verdict's dropped value is an index into contacts, so that vector must stay
        // in the order it was judged in.
        if (palm.dropped && fingers >= 2) {
            --fingers;
            const PalmCue::Contact& dropped = contacts[static_cast<std::size_t>(*palm.dropped)];
            DebugLog::write([&] {
                return tapText(
                    "[PALM] dropped contact at (%.2f,%.2f) size %.2f — %s → %d finger(s)",
                    dropped.x, dropped.y, dropped.size, palm.why.value_or("").c_str(), fingers);
            });
        }
    }
    platform::MainQueue::async([fingers, centroid] { M::onFingerTap(fingers, centroid); });
}

}  // namespace

// Works in two halves: under the lock it updates the count and the burst and fills the verdict;
// after it, it logs, posts the main-queue blocks and finishes an accepted tap.
void TouchMonitor::setFingers(int count, platform::MultitouchDevice device) {
    if (count == 0 && TouchScope::enabled()) TouchScope::publish({});
    TapVerdict verdict;
    std::string freshHand;
    int old = 0;
    int down = 0;
    int recentPeak = 0;
    {
        std::lock_guard guard(lock);
        auto entry = std::find_if(perDevice.begin(), perDevice.end(),
                                  [device](const auto& e) { return e.first == device; });
        if (entry == perDevice.end())
            perDevice.emplace_back(device, count);
        else
            entry->second = count;
        old = fingersDown.load();
        down = 0;
        // The busiest device counts, not the sum: 2 fingers on one pad and 3 on another make 3.
        for (const auto& e : perDevice) down = std::max(down, e.second);
        fingersDown = down;
        const double now = touch::uptime();

        if (down > old) {
            const bool stale = !burstStart || touch::longerThan(now - *burstStart, kStaleBurst);
            const bool long_ = !burstStart || touch::longerThan(now - *burstStart, kLongBurst);
            const double sinceChange = now - countChangedAt;
            const bool fresh = freshLandingSetLocked();
            bool startNew = false;
            // A fresh hand may open a burst although the count has just changed, but it does not
            // interrupt a young, unjudged one.
            if (fresh && (!burstStart || burstFired || long_)) {
                startNew = true;
                if (burstStart && touch::shorterThan(sinceChange, kSteadyCount) && touch::logging())
                    freshHand = "[PADTAP] fresh hand → new burst (base had moved " +
                                touch::msText(sinceChange) + "ms ago, needs " +
                                touch::msText(kSteadyCount) +
                                "ms; old gesture's click/travel dropped)";
            } else if ((stale || burstFired) &&
                       (touch::atLeast(sinceChange, kSteadyCount) || !burstStart)) {
                startNew = true;
            }
            if (startNew) {
                // The fingers already down become the base. Flags and positions are cleared as
                // well, or a click or movement of the previous gesture would veto this tap.
                burstStart = now;
                burstBase = old;
                burstPeak = down;
                burstPeakAt = now;
                burstFallStartAt = kDistantPast;
                burstFired = false;
                burstGestureFrames = 0;
                clickDuringTouch = false;
                movedDuringTouch = false;
                fingerOrigins.clear();
                fingerLast.clear();
            } else if (down > burstPeak) {
                // A new peak restarts the hold clock and forgets an earlier fall. A finger that
                // returns without passing the peak changes nothing here.
                burstPeak = down;
                burstPeakAt = now;
                burstFallStartAt = kDistantPast;
            }
        } else if (down < old) {
            // Marks the first drop from the peak. Going 4 to 3 at 10.20 s and 3 to 0 at 10.24 s
            // keeps 10.20 s, a fall of 40 ms.
            if (old == burstPeak && burstFallStartAt == kDistantPast) burstFallStartAt = now;
            if (burstStart && !burstFired && (onFourFingerTap || onFingerTap))
                judgeBurst(down, now, verdict);
        }
        if (verdict.accepted && down == 0) verdict.start = verdict.peakAt;
        if (down == 0) {
            // Comes after judging, which still needs the burst's start. The peak and fall times
            // may stay, since the next burst sets both.
            burstStart.reset();
            burstBase = 0;
            burstPeak = 0;
            burstFired = false;
        }
        const double cut = now - kCountHistory;
        if (down != old) {
            countChangedAt = now;
            std::erase_if(countHistory,
                          [cut](const CountChange& c) { return !touch::atLeast(c.at, cut); });
            countHistory.push_back({now, down});
        }
        recentPeak = down;
        // Old entries are erased only when the count changes, so their age is checked again here.
        for (const auto& change : countHistory)
            if (touch::atLeast(change.at, cut)) recentPeak = std::max(recentPeak, change.count);
    }

    if (!freshHand.empty()) DebugLog::write(freshHand);
    if (!verdict.line.empty()) DebugLog::write(verdict.line);
    if (down != old) {
        if (DebugLog::probeChannels().contains("PADCLICK"))
            DebugLog::write("[PADCLICK] stream fingers=" + std::to_string(down) +
                            " peak=" + std::to_string(recentPeak));
        // Taken here rather than inside the block, so the sample carries the time of the change
        // and not of the main queue's turn.
        const double t = touch::absoluteNow();
        platform::MainQueue::async([t, down] {
            Probes::padSample(t, down);
            FingerBadge::shared().update(down);
        });
        // Needs no count above zero among the last 0.25 s of changes. Two fingers resting for a
        // second and lifting together post a release; a tap of 0.1 s does not.
        if (recentPeak == 0) platform::MainQueue::async([] { onRelease(); });
    }
    if (verdict.mark) {
        const double t = touch::absoluteNow();
        const PadEvent mark = *verdict.mark;
        platform::MainQueue::async([t, mark] { Probes::padMark(t, mark); });
    }
    // Must stay outside the locked section above, because finishTap locks the same mutex.
    if (verdict.accepted) finishTap(verdict);
}

}  // namespace kestramond
