/*
 * Collects timestamped trail marks in a locked ring and boils those around a pointer landing down
 * to one line of lag figures. mark() appends; reportAfterLanding() waits, copies its window out
 * under the lock and hands the copy to report(), which pairs feeds and draws with the taps they
 * came from. Apart from that, recordIfCircling() measures a stroke with turning() and saves it to
 * a JSON file in dir(). Marking, delayed reports and saving do nothing unless on() says yes.
 */
#include "Kestramond/diagnostics/TrailProbe.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <deque>
#include <mutex>
#include <numbers>
#include <optional>

#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Date.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

// `lock` guards `marks` alone: `on` is atomic, and `lastSave` relies on staying on one thread.
struct TrailProbeState {
    std::atomic<int> on{-1};  // unknown until first read
    std::mutex lock;
    std::deque<TrailProbe::Mark> marks;
    platform::Date lastSave = platform::Date::distantPast();  // main thread
};

// Initialising a function-local static is thread-safe, so the first call may come from the
// event-tap thread. The reset hook keeps the raw pointer, which stays valid because the state is
// never freed. Setting `on` back to −1 makes the next on() ask again.
TrailProbeState& trailProbeState() {
    static TrailProbeState* state = [] {
        auto* made = new TrailProbeState;  // kept for the life of the process
        platform::ResetHooks::add("TrailProbe", [made] {
            std::lock_guard guard(made->lock);
            made->marks.clear();
            made->on = -1;
            made->lastSave = platform::Date::distantPast();
        });
        return made;
    }();
    return *state;
}

// The tap nearest to `q` among those at or before `u` (the earliest of equally near ones), when
// it is nearer than the same-tap distance.
std::optional<double> trailProbeTapTime(const std::vector<TrailProbe::Mark>& taps,
                                        platform::Point q, double u) {
    const TrailProbe::Mark* best = nullptr;
    double bestDistance = 0;
    for (const auto& tap : taps) {
        // A tap later than `u` cannot be the source of a point seen at `u`.
        if (tap.uptime > u) continue;
        const double d = std::hypot(tap.point.x - q.x, tap.point.y - q.y);
        if (!best || d < bestDistance) {
            best = &tap;
            bestDistance = d;
        }
    }
    if (!best || bestDistance >= TrailProbe::kSameTap) return std::nullopt;
    return best->uptime;
}

// An empty list gives a dash, which also keeps the average from dividing by zero. The values 4, 8
// and 9 give "avg 7 max 9".
std::string trailProbeSummary(const std::vector<double>& values) {
    if (values.empty()) return "\u2013";
    double sum = 0;
    double max = values.front();
    for (double v : values) {
        sum += v;
        max = std::max(max, v);
    }
    char text[64];
    std::snprintf(text, sizeof text, "avg %.0f max %.0f", sum / values.size(), max);
    return text;
}

}  // namespace

bool TrailProbe::on() {
    TrailProbeState& s = trailProbeState();
    int known = s.on.load(std::memory_order_acquire);
    if (known < 0) {
        // Several threads may get here at once; only the first swaps out the −1.
        int fresh = AppPaths::isDevBuild() ? 1 : 0;
        // The first answer stays, whichever thread gave it.
        s.on.compare_exchange_strong(known, fresh, std::memory_order_acq_rel);
        // Read again because a successful exchange leaves `known` at −1, and a failed one must
        // take the winner's answer.
        known = s.on.load(std::memory_order_acquire);
    }
    return known == 1;
}

void TrailProbe::mark(int kind, platform::Point point) {
    if (!on()) return;
    TrailProbeState& s = trailProbeState();
    // Taken before the lock, so time spent waiting for it does not count as lag.
    const double now = platform::Clock::shared().uptime();
    std::lock_guard guard(s.lock);
    s.marks.push_back(Mark{now, kind, point});
    while (s.marks.size() > kCapacity) s.marks.pop_front();
}

std::vector<TrailProbe::Mark> TrailProbe::marks() {
    TrailProbeState& s = trailProbeState();
    std::lock_guard guard(s.lock);
    return {s.marks.begin(), s.marks.end()};
}

void TrailProbe::reportAfterLanding(const std::string& label) {
    if (!on()) return;
    const double t0 = platform::Clock::shared().uptime();
    // The window runs from 0.45 s before `t0` until the block runs: for t0 = 100, from 99.55 to
    // about 100.35. The label is copied because the caller's string may be gone by then.
    platform::MainQueue::asyncAfter(kReportDelay, [label, t0] {
        std::vector<Mark> window;
        {
            // The lock covers only the copy, so building and logging the line does not hold up
            // mark() on other threads.
            TrailProbeState& s = trailProbeState();
            std::lock_guard guard(s.lock);
            for (const auto& m : s.marks)
                if (m.uptime > t0 - kLookBack) window.push_back(m);
        }
        DebugLog::write(report(label, window));
    });
}

std::string TrailProbe::report(const std::string& label, const std::vector<Mark>& window) {
    std::vector<Mark> taps, feeds, draws;
    for (const auto& m : window) {
        if (m.kind == 0) taps.push_back(m);
        if (m.kind == 1) feeds.push_back(m);
        if (m.kind == 2) draws.push_back(m);
    }
    // `headBehind` is in points, the other three in milliseconds.
    std::vector<double> feedAfterTap, headBehind, headAge, drawGap;
    // A feed with no tap close enough is left out of the average, though still counted in
    // "feeds=". A tap at 1.000 and its feed at 1.004 add 4 ms.
    for (const auto& feed : feeds)
        if (auto at = trailProbeTapTime(taps, feed.point, feed.uptime))
            feedAfterTap.push_back((feed.uptime - *at) * 1000);
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const Mark& draw = draws[i];
        const Mark* latest = nullptr;
        // The last match wins, which makes it the newest tap only while the window keeps its time
        // order.
        for (const auto& tap : taps)
            if (tap.uptime <= draw.uptime) latest = &tap;
        if (latest)
            headBehind.push_back(
                std::hypot(draw.point.x - latest->point.x, draw.point.y - latest->point.y));
        // Unlike the distance above, which is to the newest tap, the age is measured from the tap
        // where the drawn head lies.
        if (auto at = trailProbeTapTime(taps, draw.point, draw.uptime))
            headAge.push_back((draw.uptime - *at) * 1000);
        if (i > 0) drawGap.push_back((draw.uptime - draws[i - 1].uptime) * 1000);
    }
    return "[TRAILLAG] " + label + ": taps=" + std::to_string(taps.size()) +
           " feeds=" + std::to_string(feeds.size()) + " draws=" + std::to_string(draws.size()) +
           " | feed after tap ms " + trailProbeSummary(feedAfterTap) +
           " | drawn head behind the pointer pt " + trailProbeSummary(headBehind) +
           " \u00b7 drawn head age ms " + trailProbeSummary(headAge) +
           " | gap between draws ms " + trailProbeSummary(drawGap);
}

// Right and then up, (0,0), (1,0), (1,1), gives +π/2. Fewer than three samples give 0; writing the
// test as j + 1 avoids unsigned wrap-around on an empty span.
double TrailProbe::turning(std::span<const TrailSample> samples) {
    double sum = 0;
    for (std::size_t j = 1; j + 1 < samples.size(); ++j) {
        const auto& a = samples[j - 1].point;
        const auto& b = samples[j].point;
        const auto& c = samples[j + 1].point;
        const double a1 = std::atan2(b.y - a.y, b.x - a.x);
        const double a2 = std::atan2(c.y - b.y, c.x - b.x);
        // Headings jump at ±π: from 170 to −170 degrees the raw difference is −340, which the
        // loops bring back to +20.
        double turn = a2 - a1;
        while (turn > std::numbers::pi) turn -= 2 * std::numbers::pi;
        while (turn < -std::numbers::pi) turn += 2 * std::numbers::pi;
        sum += turn;
    }
    return sum;
}

void TrailProbe::recordIfCircling(std::span<const TrailSample> samples) {
    if (!on() || samples.size() < kCircleSamples) return;
    TrailProbeState& s = trailProbeState();
    const platform::Date now = platform::Clock::shared().now();
    if (now.secondsSince1970 - s.lastSave.secondsSince1970 <= kSaveGap) return;
    // Turns are signed, so a wiggle cancels itself out while a circle in either direction adds up.
    // This walk over the samples comes after the cheap checks.
    if (std::fabs(turning(samples)) < std::numbers::pi) return;
    s.lastSave = now;
    platform::Json::array_t rows;
    // Times are saved from the first sample on, so the file starts at 0.
    const double t0 = samples.front().t;
    for (const auto& sample : samples)
        rows.push_back({{"x", sample.point.x}, {"y", sample.point.y}, {"t", sample.t - t0}});
    platform::Files::writeAtomically(dir() / kSamplesFile, platform::writeJsonCompact(rows));
}

std::filesystem::path TrailProbe::dir() { return platform::Paths::caches(); }

}  // namespace kestramond
