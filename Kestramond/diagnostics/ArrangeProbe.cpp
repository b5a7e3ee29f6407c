/*
 * Opens a timed window on the media clock and, until it closes, logs the frame gaps, library
 * builds and card builds reported to it. arm() sets `until` and zeroes the counts; the reporting
 * calls return at once when the clock has reached `until`, so their callers need no test of their
 * own. The stall tracer's threshold is lowered for the same span and put back by a delayed check
 * on the main queue.
 */
#include "Kestramond/diagnostics/ArrangeProbe.h"

#include <cstdio>

#include "Kestramond/diagnostics/StallTracer.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/FrameMeter.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

// A switch that was never set reads as off.
bool arrangeProbeSwitch(const char* key) {
    return platform::UserDefaults::standard().boolean(key).value_or(false);
}

const bool arrangeProbeRegistered = [] {
    platform::ResetHooks::add("ArrangeProbe", [] {
        ArrangeProbe::until = 0;
        ArrangeProbe::last = 0;
        ArrangeProbe::frames = ArrangeProbe::slow = ArrangeProbe::libraryBodies = 0;
    });
    return true;
}();

}  // namespace

bool ArrangeProbe::armed() { return platform::Clock::shared().mediaTime() < until; }

std::string ArrangeProbe::switches() {
    // The first switch wins: with both library switches on, the line says OFF.
    const char* library = arrangeProbeSwitch("dev.lagTest.noLibrary")            ? "OFF"
                          : arrangeProbeSwitch("dev.lagTest.libraryNoSlide") ? "APPEARS"
                                                                             : "slides";
    return std::string("layer row ") +
           (arrangeProbeSwitch("dev.lagTest.hideLayerRow") ? "HIDDEN" : "shown") + " \u00b7 blur " +
           (arrangeProbeSwitch("dev.lagTest.noBlur") ? "OFF" : "on") + " \u00b7 pointer " +
           (arrangeProbeSwitch("dev.lagTest.pointerJumps") ? "JUMPS" : "glides") +
           " \u00b7 library " + library;
}

void ArrangeProbe::arm(const std::string& via) {
    (void)arrangeProbeRegistered;
    if (!AppPaths::isDevBuild() || !DebugLog::probeChannels().contains(kChannel)) return;
    until = platform::Clock::shared().mediaTime() + kSpan;
    // With no earlier stamp, the first frame of the window only sets `last`; otherwise its gap
    // would reach back to before the arming.
    last = 0;
    frames = slow = libraryBodies = 0;
    StallTracer::shared().threshold = kArmedStall;
    char span[16];
    std::snprintf(span, sizeof span, "%.1f", kSpan);
    DebugLog::write("[ARRANGEPROBE] armed (" + via + ") \u2014 frames and 10 ms stalls for " +
                    span + " s | " + switches());
    // Armed at 10.0 s, the window closes at 12.0 and this check runs at about 12.05. If armed
    // again at 11.0, `until` is 13.0, so the first check returns and the one at 13.05 restores the
    // threshold and logs the totals.
    platform::MainQueue::asyncAfter(kEndCheck, [] {
        // A later arming keeps the window open and ends it with its own check.
        if (platform::Clock::shared().mediaTime() < until) return;
        StallTracer::shared().threshold = kStall;
        DebugLog::write("[ARRANGEPROBE] done \u2014 " + std::to_string(frames) + " frames, " +
                        std::to_string(slow) + " slower than 12 ms");
    });
}

void ArrangeProbe::frame(double t) {
    if (!(t < until)) return;
    if (last > 0) {
        ++frames;
        // Stamps 10.000 and 10.016 give a gap of 16 ms, which is over 12 and counts as slow.
        const double gap = (t - last) * 1000;
        const bool isSlow = gap > kSlowMs;
        if (isSlow) ++slow;
        char line[96];
        std::snprintf(line, sizeof line, "[ARRANGEPROBE] frame %d gap %.1f ms%s mark '", frames,
                      gap, isSlow ? " SLOW" : "");
        DebugLog::write(line + FrameMeter::shared().lastMarkLabel() + "'");
    }
    last = t;
}

void ArrangeProbe::libraryBody() {
    if (!armed()) return;
    ++libraryBodies;
    DebugLog::write("[ARRANGEPROBE] library render " + std::to_string(libraryBodies) + " mark '" +
                    FrameMeter::shared().lastMarkLabel() + "'");
}

void ArrangeProbe::libraryCards(double ms, const std::string& why) {
    if (!armed()) return;
    char line[96];
    std::snprintf(line, sizeof line, "[ARRANGEPROBE] library cards built in %.1f ms", ms);
    DebugLog::write(std::string(line) + " \u2014 changed: " + why);
}

}  // namespace kestramond
