#pragma once

// The least of the developer oscilloscope until frame timing is built: the trackpad's finger
// counts over time, the verdict marks of its bursts and of the ring's gestures, and the
// finger-speed samples, kept as the scope would keep them for its plot. Times are seconds since
// the reference date. Main thread.

#include <algorithm>
#include <vector>

#include "Platform/runtime/Clock.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class FlickScope {
public:
    static FlickScope& shared() {
        static FlickScope& instance = *[] {
            auto* made = new FlickScope;
            platform::ResetHooks::add("FlickScope", [made] { *made = FlickScope{}; });
            return made;
        }();
        return instance;
    }

    // The verdict of a pad burst; `fingers` only for `fewFingers`.
    struct PadEvent {
        enum class Kind { fewFingers, tap, vetoMove, click, tooSlow };
        Kind kind = Kind::tap;
        int fingers = 0;
        static PadEvent fewFingers(int n) { return {Kind::fewFingers, n}; }
        bool operator==(const PadEvent&) const = default;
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

    // How a gesture on the root ring was judged.
    enum class Verdict { fired, armed, steadyArm, ignored };
    struct Mark {
        double t = 0;
        Verdict kind = Verdict::fired;
        bool operator==(const Mark&) const = default;
    };

    static constexpr double kPadHistorySeconds = 3.1;
    static constexpr double kFingerHistorySeconds = 12;

    std::vector<PadSample> padSamples;
    std::vector<PadMark> padMarks;
    std::vector<FingerSample> fingerSamples;
    std::vector<Mark> marks;

    // Drops the pad samples and marks older than `now` less the pad history.
    void trimPad(double now) {
        const double cut = now - kPadHistorySeconds;
        std::erase_if(padSamples, [cut](const PadSample& s) { return s.t < cut; });
        std::erase_if(padMarks, [cut](const PadMark& m) { return m.t < cut; });
    }
    // Drops the gesture marks that fell out of the scope's window (the pad's history) at `now`.
    void trim(double now) {
        const double cut = now - kPadHistorySeconds;
        std::erase_if(marks, [cut](const Mark& m) { return m.t < cut; });
    }
    // A finger-speed sample stamped now; samples older than the finger history go.
    void fingerSample(double speed) {
        const double now = platform::Clock::shared().now().referenceSeconds();
        fingerSamples.push_back({now, speed});
        const double cut = now - kFingerHistorySeconds;
        std::erase_if(fingerSamples, [cut](const FingerSample& s) { return s.t < cut; });
    }
};

}  // namespace kestramond
