#pragma once

// The first two seconds of arrange mode, frame by frame, in a developer build with the
// "ARRANGEPROBE" channel on: every frame gap with the frame meter's latest mark, every library
// column build and the time its cards took, while the stall tracer reports stalls from 10 ms.
// The armed line names the lag-test switches in force. Main thread.

#include <string>

namespace kestramond {

struct ArrangeProbe {
    static constexpr double kSpan = 2;
    static constexpr double kEndCheck = 2.05;
    static constexpr double kSlowMs = 12;
    static constexpr double kArmedStall = 0.01;
    static constexpr double kStall = 0.05;
    static constexpr const char* kChannel = "ARRANGEPROBE";

    // Media time the window closes at; armed while the clock is below it.
    static inline double until = 0;
    // The previous frame's stamp while armed; 0 for none.
    static inline double last = 0;
    static inline int frames = 0;
    static inline int slow = 0;
    static inline int libraryBodies = 0;

    // Arrange mode was entered `via` something: opens the window for 2 s.
    static void arm(const std::string& via);
    // A frame of the frame clock at media time `t`.
    static void frame(double t);
    // The library column's body was built.
    static void libraryBody();
    // The library's cards were built in `ms`, because of `why`.
    static void libraryCards(double ms, const std::string& why);
    // The armed line's account of the lag-test switches.
    static std::string switches();

private:
    static bool armed();
};

}  // namespace kestramond
