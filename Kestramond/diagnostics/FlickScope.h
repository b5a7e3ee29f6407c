#pragma once

// The developer oscilloscope's store: pointer-speed samples with their snap flag, finger speeds,
// the verdict marks of flick commits, and the trackpad's finger counts and pad events, each kept
// for the span the plot shows (a little more) and oldest first. Producers append with the time
// now; the plot polls it. Times are wall-clock seconds since the reference date. Main thread.

#include <string>
#include <vector>

#include "Kestramond/triggers/FlickEvents.h"

namespace kestramond {

class FlickScope {
public:
    static FlickScope& shared();

    // The verdict of one flick commit.
    using Verdict = FlickVerdict;

    // The verdict of a pad burst; `fingers` only for `fewFingers`.
    using PadEvent = TouchPadEvent;
    struct Sample {
        double t = 0;
        double speed = 0;
        bool snap = false;
        bool operator==(const Sample&) const = default;
    };
    struct Mark {
        double t = 0;
        Verdict kind = Verdict::fired;
        bool operator==(const Mark&) const = default;
    };
    struct PadSample {
        double t = 0;
        int fingers = 0;
        bool operator==(const PadSample&) const = default;
    };
    struct PadMark {
        double t = 0;
        PadEvent event;
        bool operator==(const PadMark&) const = default;
    };
    struct FingerSample {
        double t = 0;
        double speed = 0;
        bool operator==(const FingerSample&) const = default;
    };

    static constexpr double scopeWindow = 2.6;
    static constexpr double kPadHistorySeconds = scopeWindow + 0.5;
    static constexpr double kFingerHistorySeconds = 12;
    static constexpr double kLogInterval = 2;
    static constexpr double kStrokeEndSpeed = 300;
    static constexpr double kPeakSpeed = 500;

    std::vector<Sample> samples;
    std::vector<FingerSample> fingerSamples;
    std::vector<Mark> marks;
    double lastPeak = 0;
    double provisionalPeak = 0;
    double lastRenderLog = 0;
    double lastSampleLog = 0;
    std::vector<PadSample> padSamples;
    std::vector<PadMark> padMarks;

    // One pointer sample stamped now; a stroke's end commits its peak.
    void sample(double speed, bool snap);
    // A finger-speed sample stamped now; samples older than the finger history go.
    void fingerSample(double speed);
    void noteVerdict(Verdict kind);
    void notePadFingers(int fingers);
    void notePadEvent(PadEvent event);
    // The plot's redraw, with the samples it sees; logs at most every 2 s.
    void renderProbe(int seen);
    // Drops the pad samples and marks older than `now` less the pad history.
    void trimPad(double now);
    // The touch monitor's finger count and pad event at `t`, with the older ones trimmed.
    void addPadSample(double t, int fingers);
    void addPadMark(double t, PadEvent event);

    static double now();

private:
    void trim(double now);
};

}  // namespace kestramond
