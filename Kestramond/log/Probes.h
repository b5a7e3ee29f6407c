#pragma once

// The points where the floors below report to the developer probes (diagnostics/): each a
// function the app shell fills in at start-up with the probe's own; until then a report goes
// nowhere. The floors call these, never a probe; a probe no one switched on returns at once.

#include <span>
#include <string>

#include "KestramondCore/overlays/TrailSample.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

struct TouchPadEvent;
enum class FlickVerdict;

struct Probes {
    // The pointer trail's probe: a pointer position as the tap saw it (0), as the trail store
    // took it (1), as the trail's window drew it (2). Any thread.
    static inline void (*trailMark)(int kind, platform::Point point) = [](int, platform::Point) {};
    // The hand's trail so far, to be kept when it circles; a stroke or glide that landed.
    static inline void (*trailCircling)(std::span<const TrailSample> samples) =
        [](std::span<const TrailSample>) {};
    static inline void (*trailLanded)(const std::string& label) = [](const std::string&) {};

    // The developer oscilloscope, on the main thread: the trackpad's finger count and burst
    // verdicts at a wall-clock time, a finger speed stamped now, a flick commit's verdict.
    static inline void (*padSample)(double t, int fingers) = [](double, int) {};
    static inline void (*padMark)(double t, const TouchPadEvent& event) =
        [](double, const TouchPadEvent&) {};
    static inline void (*fingerSpeed)(double speed) = [](double) {};
    static inline void (*flickVerdict)(FlickVerdict verdict) = [](FlickVerdict) {};
};

}  // namespace kestramond
