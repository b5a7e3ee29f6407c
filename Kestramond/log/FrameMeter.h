#pragma once

// Follows every opened menu frame by frame. The ring controller opens a session in `show`, hands
// each tick of its frame clock to `tick` and closes the session in `dismiss`; the close writes one
// "[FRAMES]" line and feeds the steady hitch ratio to the drift watch. Any part of the system can
// drop a labelled mark so late frames are charged to what was happening. Stamps and marks are on
// the media clock, a session's start and end on the wall clock (seconds since 2001). Main thread,
// except `lastMarkLabel`, which the stall tracer's thread reads.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KestramondCore/diagnostics/HitchMetrics.h"
#include "KestramondCore/diagnostics/PerfDrift.h"
#include "Platform/appkit/Screen.h"

namespace kestramond {

class FrameMeter {
public:
    using Mark = HitchMetrics::Mark;

    struct Session {
        int id = 0;
        double start = 0;
        std::optional<double> end;
        std::vector<double> stamps;
        std::vector<double> targets;
        std::vector<double> busy;
        std::vector<Mark> marks;

        struct Lane {
            std::string label;
            double ratio = 0;
            double span = 0;
        };

        bool isOpen() const { return !end; }
        std::vector<double> gapsMs() const;
        // The hitch ratio over the last second of frames, leaving out the open phase.
        double liveHitchRatio() const;
        int liveDroppedCount() const;
        // "  late <1:… 1-4:… …", empty when no frame was late.
        std::string latenessLine() const;
        HitchMetrics::Attribution attribution() const;
        // The last mark's late ms per second of its span, and the span.
        std::optional<Lane> lastLane() const;
        // The hitch ratio of the frames within the open phase (open) or after it.
        double phaseRatio(bool open) const;
    };

    static constexpr int keep = 8;
    static constexpr std::size_t maxStamps = 4000;
    static constexpr double kDefaultBudgetMs = 1000.0 / 120;
    // The HUD's drag ("phase": "begin" or "update") and its collapse switch.
    static constexpr std::string_view frameScopeMoveBy = "frameScopeMoveBy";
    static constexpr std::string_view frameScopeCollapseChanged = "frameScopeCollapseChanged";

    static FrameMeter& shared();

    // The target frame time, ms: 1000 / the fastest screen's rate (at least 30 Hz).
    static inline double frameBudgetMs = kDefaultBudgetMs;
    // The screen is not consulted: the fastest connected screen sets the budget.
    static void refreshFrameBudget(const std::optional<platform::Screen>& screen);

    std::vector<Session> sessions;
    int nextID = 1;
    PerfDrift::Kind sessionKind = PerfDrift::Kind::ring;
    PerfDrift::Watch driftWatch;

    // Build counters of the running session, written by their producers.
    double gooMs = 0;
    int gooFrames = 0;
    double bodyMs = 0;
    int bodyBuilds = 0;
    int faceBuilds = 0;

    // A closure the next tick clears and then calls.
    std::function<void()> onNextFrame;

    // What the meter asks of the developer probes, filled in at start-up: each tick's time for
    // the arrange probe, the stall tracer's busy seconds so far, and whether a performance run
    // is under way (its sessions feed no drift watch).
    static inline void (*probeFrame)(double t) = [](double) {};
    static inline double (*busySeconds)() = [] { return 0.0; };
    static inline bool (*perfRunning)() = [] { return false; };

    void beginSession(const std::string& label);
    void tick(double t, double target);
    // The frame clock slept on a still ring and wakes at `t`: the open session's frames and
    // marks move forward by the rest, so the rest counts as neither a late frame nor a gap.
    void rested(double t);
    void mark(const std::string& label);
    void endSession();

    // The newest session's last mark label, "—" without one. Any thread.
    std::string lastMarkLabel() const;

    // The fixed text naming this build in reports.
    static std::string buildIdentifier();

private:
    FrameMeter() = default;
    void setLastMark(const std::string& label);
    void report(const Session& s, bool first) const;
    void resetState();

    bool sawFirstSession_ = false;
    mutable std::mutex lastMarkLock_;
    std::string lastMark_ = HitchMetrics::uncovered;
};

}  // namespace kestramond
